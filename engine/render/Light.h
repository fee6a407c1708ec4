#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/CreationOrder.h"

namespace lw {

// The scene's sun: light along the object's forward axis, plus the ambient light that
// fills the shadowed sides. The first active light is the one used.
class Light : public Component, public CreationOrder {
public:
    Color color{1.f, 0.96f, 0.88f, 1.f};
    float intensity = 1.f;
    Color ambient{0.36f, 0.38f, 0.42f, 1.f};
    // Distance fog: starts at fogStart, full at fogEnd; fogDensity 0 turns it off.
    Color fogColor{0.52f, 0.62f, 0.72f, 1.f};
    float fogStart = 25.f;
    float fogEnd = 120.f;
    float fogDensity = 1.f;
    // Shadows cast by meshes within shadowDistance metres of the view.
    bool shadows = true;
    float shadowDistance = 30.f;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace lw
