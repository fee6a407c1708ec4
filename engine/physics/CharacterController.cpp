#include "engine/physics/CharacterController.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace lw {

CharacterController::~CharacterController() = default;

Vec3 CharacterController::move(Vec3 motion) {
    transform().translate(motion);
    return motion;
}

void CharacterController::onEnable() {
    if (auto* p = world().service<PhysicsWorld>()) p->addController(*this);
}
void CharacterController::onDisable() {
    if (auto* p = world().service<PhysicsWorld>()) p->removeController(*this);
}
void CharacterController::onDestroy() { onDisable(); }

}  // namespace lw

LW_REGISTER_AS(lw::CharacterController, CharacterController) {
    t.field("radius", &lw::CharacterController::radius);
    t.field("height", &lw::CharacterController::height);
    t.field("center", &lw::CharacterController::center);
    t.field("stepOffset", &lw::CharacterController::stepOffset);
    t.field("slopeLimit", &lw::CharacterController::slopeLimit);
    t.field("skinWidth", &lw::CharacterController::skinWidth);
}
