#include "engine/physics/CharacterController.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeGeometry.h"

namespace lw {

CharacterController::~CharacterController() = default;

Vec3 CharacterController::move(Vec3 motion) {
    if (auto* p = world().service<PhysicsWorld>()) return p->moveController(*this, motion);
    transform().translate(motion);
    return motion;
}

void CharacterController::localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    shapes::capsule(center, radius, height, 1, verts, indices);
}

}  // namespace lw

namespace {
void positive(const nlohmann::json& j, lw::CompileContext& ctx) {
    if (j.get<float>() <= 0.f) ctx.fail("must be greater than 0, got " + j.dump());
}
void notNegative(const nlohmann::json& j, lw::CompileContext& ctx) {
    if (j.get<float>() < 0.f) ctx.fail("must not be negative, got " + j.dump());
}
}  // namespace

LW_REGISTER_AS(lw::CharacterController, CharacterController) {
    lw::Collider::reflectCommon<lw::CharacterController>(t);
    t.field("radius", &lw::CharacterController::radius, positive);
    t.field("height", &lw::CharacterController::height, positive);
    t.field("stepOffset", &lw::CharacterController::stepOffset, notNegative);
    t.field("slopeLimit", &lw::CharacterController::slopeLimit, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        float v = j.get<float>();
        if (v < 0.f || v > 90.f) ctx.fail("expected degrees from 0 to 90, got " + j.dump());
    });
    t.field("skinWidth", &lw::CharacterController::skinWidth, notNegative);
}
