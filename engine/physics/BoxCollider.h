#pragma once

#include "engine/physics/Collider.h"

namespace lw {

class BoxCollider : public Collider {
public:
    Shape shape() const override { return Shape::Box; }
    Vec3 size = Vec3::one();  // full extents, before the object's scale
};

}  // namespace lw
