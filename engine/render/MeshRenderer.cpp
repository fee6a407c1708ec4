/*
 * Ties MeshRenderer's shape, colour, texture and unlit flag to field names of the same spelling.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeBuilder.h"

LW_REGISTER_AS(lw::MeshRenderer, MeshRenderer) {
    t.field("mesh", &lw::MeshRenderer::mesh);
    t.field("color", &lw::MeshRenderer::color);
    t.field("texture", &lw::MeshRenderer::texture);
    t.field("unlit", &lw::MeshRenderer::unlit);
}
