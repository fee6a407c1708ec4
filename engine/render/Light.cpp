#include "engine/render/Light.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace lw {

void Light::onEnable() { RenderScene::join(this); }

void Light::onDisable() { RenderScene::leave(this); }

}  // namespace lw

LW_REGISTER_AS(lw::Light, Light) {
    t.field("color", &lw::Light::color);
    t.field("intensity", &lw::Light::intensity);
    t.field("ambient", &lw::Light::ambient);
    t.field("fogColor", &lw::Light::fogColor);
    t.field("fogStart", &lw::Light::fogStart);
    t.field("fogEnd", &lw::Light::fogEnd);
    t.field("fogDensity", &lw::Light::fogDensity);
    t.field("shadows", &lw::Light::shadows);
    t.field("shadowDistance", &lw::Light::shadowDistance);
}
