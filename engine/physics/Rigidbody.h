#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumTraits.h"
#include "engine/core/Vec3.h"

namespace lw {

struct PhysicsEntry;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// A simulated body. Its shape is made of the solid colliders on its own object. Dynamic
// bodies move under gravity and contacts and write their pose back to the object after
// every fixed step; kinematic ones follow the object's transform and push dynamic ones.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.f;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0.f;         // linear damping per second
    float angularDrag = 0.05f;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 v);

    // Force and Acceleration act over the next fixed step; Impulse and VelocityChange at once.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre`, weaker with distance and zero at `radius`; see
    // docs/physics.md. `upwardsModifier` lowers the apparent centre to lift the body.
    void addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsBodies;
    friend class BodyForces;
    PhysicsEntry* entry_ = nullptr;
    Vec3 pendingVelocity_{};  // set before the body exists
    bool hasPendingVelocity_ = false;
};

}  // namespace lw

LW_ENUM_NAMES(lw::ForceMode, {lw::ForceMode::Force, "Force"}, {lw::ForceMode::Impulse, "Impulse"},
              {lw::ForceMode::VelocityChange, "VelocityChange"},
              {lw::ForceMode::Acceleration, "Acceleration"});
