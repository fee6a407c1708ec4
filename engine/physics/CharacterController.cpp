/*
 * Gives a code-driven capsule its movement, its triangles and its registered fields. The sweep
 * itself is done by the physics service, which as a friend can write the grounded flag and
 * velocity that the header's getters return.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/core/FieldChecks.h"

namespace lw {

CharacterController::~CharacterController() = default;

Vec3 CharacterController::move(Vec3 motion) {
    if (auto* p = world().service<PhysicsWorld>()) return p->moveController(*this, motion);
    // With no physics service the motion is applied unobstructed and reported as fully achieved;
    // grounded_ and velocity_ keep their earlier values.
    transform().translate(motion);
    return motion;
}

void CharacterController::localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    // The axis is fixed at 1 (y), since a controller has no direction field.
    shapes::capsule(center, radius, height, 1, verts, indices);
}

}  // namespace lw

LW_REGISTER_AS(lw::CharacterController, CharacterController) {
    lw::Collider::reflectCommon<lw::CharacterController>(t);
    t.field("radius", &lw::CharacterController::radius, lw::checks::positive);
    t.field("height", &lw::CharacterController::height, lw::checks::positive);
    t.field("stepOffset", &lw::CharacterController::stepOffset, lw::checks::notNegative);
    t.field("slopeLimit", &lw::CharacterController::slopeLimit, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        float v = j.get<float>();
        // Both ends are allowed, so 0 and 90 pass.
        if (v < 0.f || v > 90.f) ctx.fail("expected degrees from 0 to 90, got " + j.dump());
    });
    t.field("skinWidth", &lw::CharacterController::skinWidth, lw::checks::notNegative);
}
