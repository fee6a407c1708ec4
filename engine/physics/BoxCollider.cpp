#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeBuilder.h"

LW_REGISTER_AS(lw::BoxCollider, BoxCollider) {
    lw::Collider::reflectCommon<lw::BoxCollider>(t);
    t.field("size", &lw::BoxCollider::size);
}
