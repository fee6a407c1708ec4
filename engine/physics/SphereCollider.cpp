#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeBuilder.h"

LW_REGISTER_AS(lw::SphereCollider, SphereCollider) {
    lw::Collider::reflectCommon<lw::SphereCollider>(t);
    t.field("radius", &lw::SphereCollider::radius);
}
