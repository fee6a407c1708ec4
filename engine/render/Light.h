#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/CreationOrder.h"
#include "engine/core/EnumTraits.h"

namespace lw {

// Directional: the scene's sun, along the object's forward axis, with the ambient light and
// the fog of the place; the first active one is the one used. Point: a lamp, a fire or a
// warning light at the object's position, fading to nothing at `range`; the renderer lights
// each view with the few nearest to the eye (FrameView::kMaxPointLights).
enum class LightType { Directional, Point };

class Light : public Component, public CreationOrder {
public:
    LightType lightType = LightType::Directional;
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
    // Point lights: the distance at which the light has faded out, and a blink (flashes a
    // second, on for the first half of each; 0 is steady) on the game clock.
    float range = 8.f;
    float flashRate = 0.f;

    // The point light's strength at game time `t`: `intensity`, or 0 in the dark half of a
    // blink.
    float intensityAt(double t) const;

    void onEnable() override;
    void onDisable() override;
};

// A point light and the share of its light a view shows (RenderScene::nearestPointLights).
struct LightShare {
    const Light* light = nullptr;
    float share = 1.f;
};

}  // namespace lw

LW_ENUM_NAMES(lw::LightType, {lw::LightType::Directional, "Directional"}, {lw::LightType::Point, "Point"});
