/*
 * Builds the collision mesh of a ball from the collider's centre and radius in its own space, and
 * registers the common collider fields ahead of the radius.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeBuilder.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/core/FieldChecks.h"

namespace lw {

void SphereCollider::localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    shapes::sphere(center, radius, verts, indices);
}

}  // namespace lw

LW_REGISTER_AS(lw::SphereCollider, SphereCollider) {
    lw::Collider::reflectCommon<lw::SphereCollider>(t);
    t.field("radius", &lw::SphereCollider::radius, lw::checks::positive);
}
