/*
 * Reads and changes the motion of the Bullet body behind a Rigidbody, reached through its entry.
 * Writes do nothing while no such body exists, and they leave kinematic bodies alone. Explosions
 * are turned into a single push and go through the same path as plain forces, so they get the same
 * checks and wake-up.
 */
#include "engine/physics/BodyForces.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsEntry.h"

namespace lw {

Vec3 BodyForces::velocity(const Rigidbody& rb) const {
    if (rb.entry_ && rb.entry_->rigid()) return fromBt(rb.entry_->rigid()->getLinearVelocity());
    // Before a simulated body exists, the answer is the velocity still pending on the component.
    return rb.pendingVelocity_;
}

Vec3 BodyForces::angularVelocity(const Rigidbody& rb) const {
    if (rb.entry_ && rb.entry_->rigid()) return fromBt(rb.entry_->rigid()->getAngularVelocity());
    return {};
}

void BodyForces::setVelocity(Rigidbody& rb, Vec3 v, bool angular) {
    btRigidBody* b = rb.entry_ ? rb.entry_->rigid() : nullptr;
    if (!b) return;
    if (!finite(v)) {
        log_.error(format("Rigidbody on '{0}': a velocity that is not a number was ignored", rb.object().path()));
        return;
    }
    if (rb.isKinematic) return;
    if (angular) b->setAngularVelocity(toBt(v));
    else b->setLinearVelocity(toBt(v));
    // Bullet does not move a sleeping body, so without this the new velocity would have no effect
    // on one at rest.
    b->activate(true);
}

void BodyForces::applyForce(Rigidbody& rb, Vec3 f, ForceMode mode) {
    btRigidBody* b = rb.entry_ ? rb.entry_->rigid() : nullptr;
    if (!b) return;
    if (!finite(f)) {
        log_.error(format("Rigidbody on '{0}': a force that is not a number was ignored", rb.object().path()));
        return;
    }
    // Fields changed from code since the last step (mass, kinematic) count from now on.
    bodies_.refreshBodySettings(*rb.entry_);
    if (rb.isKinematic) return;
    // A mass of zero or less counts as 1, so Acceleration still gives a push.
    float mass = rb.mass > 0.f ? rb.mass : 1.f;
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(toBt(f)); break;
        // Bullet divides a force by the mass; multiplying first cancels that. An acceleration of 3
        // on mass 2 is applied as force 6.
        case ForceMode::Acceleration: b->applyCentralForce(toBt(f * mass)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(toBt(f)); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + toBt(f)); break;
    }
    b->activate(true);
}

Vec3 BodyForces::explosionPush(Vec3 bodyPosition, float strength, Vec3 centre, float radius, float upwardsModifier) {
    float dist = Vec3::distance(bodyPosition, centre);
    // Fades linearly from the real centre: strength 100, radius 10 and distance 4 give 0.6, a push
    // of 60. A radius of zero or less means no fading at any distance.
    float falloff = radius > 0.f ? 1.f - dist / radius : 1.f;
    if (falloff <= 0.f) return {};
    // Lowering the centre tilts the push upwards; only the direction changes, not the falloff.
    Vec3 apparent = centre - Vec3::up() * upwardsModifier;
    Vec3 dir = (bodyPosition - apparent).normalized();
    // A body exactly at the lowered centre has no direction away from it, so it goes straight up.
    if (dir == Vec3::zero()) dir = Vec3::up();
    return dir * (strength * falloff);
}

void BodyForces::applyExplosion(Rigidbody& rb, float strength, Vec3 centre, float radius, float upwardsModifier,
                                ForceMode mode) {
    btRigidBody* b = rb.entry_ ? rb.entry_->rigid() : nullptr;
    if (!b || rb.isKinematic) return;
    Vec3 push = explosionPush(fromBt(b->getCenterOfMassPosition()), strength, centre, radius, upwardsModifier);
    // Out of reach: returning here keeps applyForce from waking the body.
    if (push == Vec3::zero()) return;
    applyForce(rb, push, mode);
}

}  // namespace lw
