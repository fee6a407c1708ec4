#pragma once

// Engine-internal: velocities and pushes on simulated bodies. Only the physics sources
// include this.

#include "engine/core/Vec3.h"
#include "engine/physics/Rigidbody.h"

namespace lw {

class Log;
class PhysicsBodies;

// What code does to a body's motion: reads and sets its velocities, adds forces and
// explosions. Numbers that are not numbers are refused with a message, since one would
// leave the body's pose not-a-number for good.
class BodyForces {
public:
    BodyForces(PhysicsBodies& bodies, Log& log) : bodies_(bodies), log_(log) {}

    Vec3 velocity(const Rigidbody& rb) const;
    Vec3 angularVelocity(const Rigidbody& rb) const;
    void setVelocity(Rigidbody& rb, Vec3 v, bool angular);
    void applyForce(Rigidbody& rb, Vec3 f, ForceMode mode);
    void applyExplosion(Rigidbody& rb, float strength, Vec3 centre, float radius, float upwardsModifier,
                        ForceMode mode);
    // The push an explosion gives a body at `bodyPosition` (see docs/physics.md).
    static Vec3 explosionPush(Vec3 bodyPosition, float strength, Vec3 centre, float radius, float upwardsModifier);

private:
    PhysicsBodies& bodies_;
    Log& log_;
};

}  // namespace lw
