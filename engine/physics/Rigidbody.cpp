#include "engine/physics/Rigidbody.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace lw {

Rigidbody::~Rigidbody() = default;

Vec3 Rigidbody::velocity() const { return pendingVelocity_; }
void Rigidbody::setVelocity(Vec3 v) {
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
}
Vec3 Rigidbody::angularVelocity() const { return {}; }
void Rigidbody::setAngularVelocity(Vec3) {}
void Rigidbody::addForce(Vec3, ForceMode) {}
void Rigidbody::addExplosionForce(float, Vec3, float, float, ForceMode) {}

void Rigidbody::onEnable() {
    if (auto* p = world().service<PhysicsWorld>()) p->addBody(*this);
}
void Rigidbody::onDisable() {
    if (auto* p = world().service<PhysicsWorld>()) p->removeBody(*this);
}
void Rigidbody::onDestroy() { onDisable(); }

}  // namespace lw

LW_REGISTER_AS(lw::Rigidbody, Rigidbody) {
    t.field("mass", &lw::Rigidbody::mass);
    t.field("useGravity", &lw::Rigidbody::useGravity);
    t.field("isKinematic", &lw::Rigidbody::isKinematic);
    t.field("drag", &lw::Rigidbody::drag);
    t.field("angularDrag", &lw::Rigidbody::angularDrag);
}
