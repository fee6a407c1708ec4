#pragma once

#include <vector>

#include "engine/render/MeshBatches.h"

namespace lw {

// The unit primitives (PrimitiveMesh) on the GPU, each with a buffer of instances, drawn
// instanced: one call per batch. Needs a current GL context for its whole life.
class GpuMeshes {
public:
    GpuMeshes();
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    // The vertex inputs as the buffers lay them out, for the vertex shaders that draw them:
    // aPos, aNormal, the instance's matrix columns iM0..iM3 and its colour iColor.
    static const char* const kVertexInputs;

    // Draws `mesh` (a PrimitiveMesh) once per instance with the bound program; returns the
    // triangles drawn.
    long long draw(int mesh, const std::vector<MeshInstance>& instances);

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ebo = 0, instances = 0;
        int indexCount = 0;
    };
    static constexpr int kCount = 5;
    Mesh meshes_[kCount];
};

}  // namespace lw
