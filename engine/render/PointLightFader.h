#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Light.h"

namespace lw {

// Which point lights a view is lit by and how much of each. The view has room for a few
// (FrameView::kMaxPointLights); the nearest are wanted (RenderScene::nearestPointLights). A
// wanted light takes a free place and fades in over kFadeSeconds of game time; one no longer
// wanted fades out over as long and only then gives its place up. So a lamp that becomes one
// of the nearest comes on smoothly as another goes out, instead of popping on, and a lamp
// keeps its place while it ties with another (equally far ones do not both go dim).
class PointLightFader {
public:
    static constexpr double kFadeSeconds = 0.4;

    // The lights to draw at game time `now`, at most `most`, with their shares. The first
    // call, and one after the view had none, shows the wanted lights fully at once (a level
    // does not open with its lamps fading in); game time going back (a new scene) counts as
    // no time.
    std::vector<LightShare> update(const std::vector<const Light*>& wanted, size_t most, double now);

private:
    struct Place {
        Ref<const Light> light;
        float share = 0.f;
    };
    std::vector<Place> places_;
    double last_ = 0.0;
    bool started_ = false;
};

}  // namespace lw
