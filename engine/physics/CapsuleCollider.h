#pragma once

#include "engine/physics/Collider.h"

namespace lw {

class CapsuleCollider : public Collider {
public:
    Shape shape() const override { return Shape::Capsule; }
    void localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    float radius = 0.5f;
    float height = 2.f;  // tip to tip, at least 2 * radius
    int direction = 1;   // the long axis: 0 = x, 1 = y, 2 = z
};

}  // namespace lw
