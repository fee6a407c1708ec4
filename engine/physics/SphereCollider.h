/*
 * A collider that reports Shape::Sphere and yields triangles sized by its one extra field, radius.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace lw {

class SphereCollider : public Collider {
public:
    Shape shape() const override { return Shape::Sphere; }
    void localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    float radius = 0.5f;
};

}  // namespace lw
