#include "engine/physics/CapsuleCollider.h"

#include "engine/core/TypeBuilder.h"

LW_REGISTER_AS(lw::CapsuleCollider, CapsuleCollider) {
    lw::Collider::reflectCommon<lw::CapsuleCollider>(t);
    t.field("radius", &lw::CapsuleCollider::radius);
    t.field("height", &lw::CapsuleCollider::height);
    t.field("direction", &lw::CapsuleCollider::direction);
}
