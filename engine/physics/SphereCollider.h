#pragma once

#include "engine/physics/Collider.h"

namespace lw {

class SphereCollider : public Collider {
public:
    Shape shape() const override { return Shape::Sphere; }
    float radius = 0.5f;
};

}  // namespace lw
