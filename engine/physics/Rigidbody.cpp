/*
 * Forwards velocity, force and lifetime calls on the component to the world's physics service,
 * looked up afresh on each call. The service holds the simulated state, while the component keeps
 * just a velocity set before its body entry exists. Without a service, forces do nothing.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/FieldChecks.h"

namespace lw {

Rigidbody::~Rigidbody() = default;

namespace {
PhysicsWorld* physicsOf(const Component& c) { return c.world().service<PhysicsWorld>(); }
}  // namespace

Vec3 Rigidbody::velocity() const {
    auto* p = physicsOf(*this);
    return p ? p->bodyVelocity(*this) : pendingVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    // Needs the entry as well as the service, since a velocity may be set before there is a body.
    // The flag tells a pending zero from no pending value.
    if (auto* p = physicsOf(*this); p && entry_) p->setBodyVelocity(*this, v, false);
    else {
        pendingVelocity_ = v;
        hasPendingVelocity_ = true;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    auto* p = physicsOf(*this);
    return p ? p->bodyAngularVelocity(*this) : Vec3{};
}

void Rigidbody::setAngularVelocity(Vec3 v) {
    if (auto* p = physicsOf(*this)) p->setBodyVelocity(*this, v, true);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (auto* p = physicsOf(*this)) p->applyForce(*this, force, mode);
}

void Rigidbody::addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (auto* p = physicsOf(*this)) p->applyExplosion(*this, strength, centre, radius, upwardsModifier, mode);
}

void Rigidbody::onEnable() {
    if (auto* p = physicsOf(*this)) p->addBody(*this);
}
void Rigidbody::onDisable() {
    if (auto* p = physicsOf(*this)) p->removeBody(*this);
}
// Covers destruction without an earlier disable; after one, removeBody is called again for the
// same body and must accept that.
void Rigidbody::onDestroy() { onDisable(); }

}  // namespace lw

LW_REGISTER_AS(lw::Rigidbody, Rigidbody) {
    t.field("mass", &lw::Rigidbody::mass, lw::checks::positive);
    t.field("useGravity", &lw::Rigidbody::useGravity);
    t.field("isKinematic", &lw::Rigidbody::isKinematic);
    t.field("drag", &lw::Rigidbody::drag, lw::checks::notNegative);
    t.field("angularDrag", &lw::Rigidbody::angularDrag, lw::checks::notNegative);
}
