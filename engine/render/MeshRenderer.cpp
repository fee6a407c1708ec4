#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace lw {

void MeshRenderer::onEnable() {
    if (RenderScene* s = RenderScene::of(world())) s->add(this);
}

void MeshRenderer::onDisable() {
    if (RenderScene* s = RenderScene::of(world())) s->remove(this);
}

}  // namespace lw

LW_REGISTER_AS(lw::MeshRenderer, MeshRenderer) {
    t.field("mesh", &lw::MeshRenderer::mesh);
    t.field("color", &lw::MeshRenderer::color);
    t.field("texture", &lw::MeshRenderer::texture);
    t.field("unlit", &lw::MeshRenderer::unlit);
}
