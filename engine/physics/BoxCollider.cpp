/*
 * Passes the box's centre and full size to the shared box builder and registers its checked
 * fields.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeBuilder.h"
#include "engine/physics/ShapeGeometry.h"

namespace lw {

void BoxCollider::localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    shapes::box(center, size, verts, indices);
}

}  // namespace lw

LW_REGISTER_AS(lw::BoxCollider, BoxCollider) {
    lw::Collider::reflectCommon<lw::BoxCollider>(t);
    t.field("size", &lw::BoxCollider::size, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        // Each extent is tested alone and zero passes: [1, 0, 1] is accepted, [1, -1, 1] fails.
        for (auto& e : j)
            if (e.get<float>() < 0.f) ctx.fail("sizes must not be negative, got " + j.dump());
    });
}
