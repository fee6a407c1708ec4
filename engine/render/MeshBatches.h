#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace lw {

class MeshRenderer;
class RenderScene;

// One mesh drawn: its world matrix (column-major) and colour, as the instanced shaders read them.
struct MeshInstance {
    float m[16];
    float color[4];
};

// A frame's meshes grouped for instanced drawing: one batch per mesh, texture, lighting, glow
// and opacity, so 80 ten-part zombies are a handful of draws. The lists keep their memory from
// frame to frame.
class MeshBatches {
public:
    struct Key {
        int mesh;
        std::string texture;  // empty: flat colour
        bool unlit;
        bool transparent;
        int glow = 0;  // MeshRenderer::glow in hundredths
        // Opaque batches first, so blended ones are drawn over a finished depth picture.
        bool operator<(const Key& o) const {
            return std::tie(transparent, mesh, texture, unlit, glow) <
                   std::tie(o.transparent, o.mesh, o.texture, o.unlit, o.glow);
        }
    };

    // The render scene's meshes into `world`, and those on the view-model layer into
    // `viewModel`, in the scene's creation order within each batch.
    static void collect(const RenderScene& scene, MeshBatches& world, MeshBatches& viewModel);

    void clear();
    void add(const MeshRenderer& m);
    bool empty() const { return instances_ == 0; }
    int instanceCount() const { return instances_; }

    // fn(const Key&, const std::vector<MeshInstance>&) for every batch with instances, in
    // key order.
    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const auto& [key, list] : batches_)
            if (!list.empty()) fn(key, list);
    }

private:
    std::map<Key, std::vector<MeshInstance>> batches_;
    int instances_ = 0;
};

}  // namespace lw
