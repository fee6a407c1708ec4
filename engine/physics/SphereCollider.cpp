#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeBuilder.h"
#include "engine/physics/ShapeGeometry.h"

namespace lw {

void SphereCollider::localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    shapes::sphere(center, radius, verts, indices);
}

}  // namespace lw

namespace {
void positive(const nlohmann::json& j, lw::CompileContext& ctx) {
    if (j.get<float>() <= 0.f) ctx.fail("must be greater than 0, got " + j.dump());
}
}  // namespace

LW_REGISTER_AS(lw::SphereCollider, SphereCollider) {
    lw::Collider::reflectCommon<lw::SphereCollider>(t);
    t.field("radius", &lw::SphereCollider::radius, positive);
}
