#pragma once

#include "engine/physics/Collider.h"

namespace lw {

class BoxCollider : public Collider {
public:
    Shape shape() const override { return Shape::Box; }
    void localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    Vec3 size = Vec3::one();  // full extents, before the object's scale
};

}  // namespace lw
