/*
 * Sorts the scene's mesh renderers into instance lists that can each be drawn together. collect()
 * empties both sets, then add() turns each renderer into a matrix and colour and files it under a
 * key of mesh, texture and look.
 */
#include "engine/render/MeshBatches.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Mat4.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TextureArt.h"

namespace lw {

namespace {

Mat4 worldMatrix(const SceneObject& o) {
    const Transform& t = o.transform();
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    // Walks up to the root, so each ancestor's transform is applied after the child's own.
    return o.parent() ? worldMatrix(*o.parent()) * local : local;
}

}  // namespace

void MeshBatches::collect(const RenderScene& scene, MeshBatches& world, MeshBatches& viewModel) {
    world.clear();
    viewModel.clear();
    // A negative layer means there is no view-model layer, and everything goes to `world`.
    const int vm = scene.viewModelLayer();
    for (const MeshRenderer* m : scene.meshes()) {
        const SceneObject& o = m->object();
        if (o.destroying()) continue;
        (vm >= 0 && o.layer() == vm ? viewModel : world).add(*m);
    }
}

void MeshBatches::clear() {
    // Keys stay when their lists are emptied, so a batch may hold no instances.
    for (auto& [key, list] : batches_) list.clear();
    instances_ = 0;
}

void MeshBatches::add(const MeshRenderer& mr) {
    MeshInstance inst{};
    Mat4 m = worldMatrix(mr.object());
    std::copy(m.m.begin(), m.m.end(), inst.m);
    inst.color[0] = mr.color.r;
    inst.color[1] = mr.color.g;
    inst.color[2] = mr.color.b;
    inst.color[3] = mr.color.a;
    // Unknown texture names share the empty name, so they do not split batches.
    std::string tex = TextureArt::exists(mr.texture.name) ? mr.texture.name : std::string();
    // Glow is keyed in whole hundredths, so close values share a batch: 0.456 becomes 46.
    const int glow = static_cast<int>(std::lround(std::clamp(mr.glow, 0.f, 1.f) * 100.f));
    batches_[{static_cast<int>(mr.mesh), std::move(tex), mr.unlit, mr.color.a < 0.999f, glow}].push_back(inst);
    ++instances_;
}

}  // namespace lw
