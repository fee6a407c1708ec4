/*
 * Works out a light's blinking strength, keeps its membership of the render scene in step with
 * being enabled, and registers its fields by name.
 */
#include "engine/render/Light.h"

#include <cmath>

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace lw {

float Light::intensityAt(double t) const {
    // Zero, negative and NaN rates all mean steady.
    if (!(flashRate > 0.f)) return intensity;
    double phase = t * static_cast<double>(flashRate);
    // At 2 flashes a second, t = 0.6 gives phase 1.2, fraction 0.2, lit; t = 0.8 gives 1.6,
    // fraction 0.6, dark.
    return phase - std::floor(phase) < 0.5 ? intensity : 0.f;
}

void Light::onEnable() { RenderScene::join(this); }

void Light::onDisable() { RenderScene::leave(this); }

}  // namespace lw

LW_REGISTER_AS(lw::Light, Light) {
    t.field("lightType", &lw::Light::lightType);
    t.field("color", &lw::Light::color);
    t.field("intensity", &lw::Light::intensity);
    t.field("ambient", &lw::Light::ambient);
    t.field("fogColor", &lw::Light::fogColor);
    t.field("fogStart", &lw::Light::fogStart);
    t.field("fogEnd", &lw::Light::fogEnd);
    t.field("fogDensity", &lw::Light::fogDensity);
    t.field("shadows", &lw::Light::shadows);
    t.field("shadowDistance", &lw::Light::shadowDistance);
    t.field("range", &lw::Light::range);
    t.field("flashRate", &lw::Light::flashRate);
}
