#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/PrimitiveMesh.h"

namespace lw {

// Triangles on the CPU: positions and normals, three indices per triangle, each triangle
// wound so that cross(b - a, c - a) points out of the surface.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;

    size_t triangleCount() const { return indices.size() / 3; }

    // The unit primitives MeshRenderer draws (sizes as described there).
    static MeshData primitive(PrimitiveMesh kind);
    static MeshData box();
    static MeshData sphere(int slices = 16, int stacks = 12);
    // Radius 0.5; `height` end to end along y; capsules round their ends.
    static MeshData capsule(int slices = 16, int capStacks = 6, float height = 2.f);
    static MeshData cylinder(int slices = 24, float height = 2.f);
    static MeshData plane();
};

}  // namespace lw
