#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace lw {

// A text label, drawn in the game's font at `fontSize` canvas units (scaled with the canvas
// and rasterised at the size it is drawn, so it stays sharp). "\n" starts a new line.
class Text : public Component, public Graphic {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 32.f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    // Labels let the pointer through to what is under them unless told otherwise.
    bool raycastTarget = false;
    // A drop shadow down and to the right, for labels over a busy 3D scene.
    bool shadow = false;
    Color shadowColor{0.f, 0.f, 0.f, 0.6f};

    void paint(const Context& context, Painter& painter) const override;
};

}  // namespace lw
