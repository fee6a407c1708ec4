/*
 * Passes the capsule's dimensions and long axis to the shared capsule builder, and registers its
 * fields with checks on the values in scene content.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/TypeBuilder.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/core/FieldChecks.h"

namespace lw {

void CapsuleCollider::localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    shapes::capsule(center, radius, height, direction, verts, indices);
}

}  // namespace lw

LW_REGISTER_AS(lw::CapsuleCollider, CapsuleCollider) {
    lw::Collider::reflectCommon<lw::CapsuleCollider>(t);
    t.field("radius", &lw::CapsuleCollider::radius, lw::checks::positive);
    t.field("height", &lw::CapsuleCollider::height, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        // Unlike the radius, a height of zero passes. The check sees this one value, so it can't
        // compare it with the radius.
        if (j.get<float>() < 0.f) ctx.fail("must not be negative, got " + j.dump());
    });
    t.field("direction", &lw::CapsuleCollider::direction, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        int d = j.get<int>();
        // Only the axis numbers 0 to 2 pass; 3 or -1 fails.
        if (d < 0 || d > 2) ctx.fail("expected 0 (x), 1 (y) or 2 (z), got " + j.dump());
    });
}
