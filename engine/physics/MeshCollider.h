#pragma once

#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace lw {

// A static triangle mesh: one of the built-in primitives, or the triangles given here.
// Meshes only collide as level geometry (an attached dynamic body ignores them).
class MeshCollider : public Collider {
public:
    Shape shape() const override { return Shape::Mesh; }
    // "Plane" (10 x 10 on the x-z plane, facing up), "Quad" (1 x 1 on x-y, facing -z),
    // "Cube" (1 x 1 x 1; also "box"), in either case ("plane"), or empty to use `vertices`
    // and `triangles`.
    std::string primitive;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle

    void localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
};

}  // namespace lw
