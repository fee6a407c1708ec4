/*
 * Keeps a mesh in the render scene's list from enabling to disabling, and registers its settings
 * by name.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"

namespace lw {

void MeshRenderer::onEnable() { RenderScene::join(this); }

void MeshRenderer::onDisable() { RenderScene::leave(this); }

}  // namespace lw

// The strings are the registered names; renaming a member does not change them.
LW_REGISTER_AS(lw::MeshRenderer, MeshRenderer) {
    t.field("mesh", &lw::MeshRenderer::mesh);
    t.field("color", &lw::MeshRenderer::color);
    t.field("texture", &lw::MeshRenderer::texture);
    t.field("glow", &lw::MeshRenderer::glow);
    t.field("unlit", &lw::MeshRenderer::unlit);
}
