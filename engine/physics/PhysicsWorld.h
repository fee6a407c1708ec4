#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Service.h"
#include "engine/core/Vec3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace lw {

class World;
class Collider;
class CharacterController;
struct PhysicsEntry;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

namespace layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int AllLayers = ~0;
// Every layer except "Ignore Raycast".
constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycast);
}  // namespace layers

// The physics service, on Bullet. Simulates in fixed steps (settings "physics.fixedStep",
// 1/60 s by default) for the game time that passed, in the Physics phase of the frame, and
// delivers trigger and collision events on the main thread after each step.
class PhysicsWorld : public Service {
public:
    static constexpr int DefaultRaycastLayers = layers::DefaultRaycastLayers;
    static constexpr int AllLayers = layers::AllLayers;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // Closest hit along the ray. `direction` need not be normalised.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                 int layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider touching the sphere, in the order the colliders were enabled.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, int layerMask = AllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Whether queries asked with UseGlobal see trigger colliders (default: yes).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

    // Layer collision matrix (32 x 32, symmetric, all on by default).
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    float fixedStep() const;
    // Fixed steps taken in the most recent frame.
    int stepsLastFrame() const { return stepsLastFrame_; }

    void onPhase(FramePhase phase) override;
    void onSceneLoaded() override;

    // The push an explosion gives a body at `bodyPosition` (see docs/physics.md).
    static Vec3 explosionPush(Vec3 bodyPosition, float strength, Vec3 centre, float radius, float upwardsModifier);

    // Components tell the service when they come and go, and reach their bodies here.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    Vec3 bodyVelocity(const Rigidbody& rb) const;
    Vec3 bodyAngularVelocity(const Rigidbody& rb) const;
    void setBodyVelocity(Rigidbody& rb, Vec3 v, bool angular);
    void applyForce(Rigidbody& rb, Vec3 f, ForceMode mode);
    void applyExplosion(Rigidbody& rb, float strength, Vec3 centre, float radius, float upwardsModifier,
                        ForceMode mode);
    Vec3 moveController(CharacterController& cc, Vec3 motion);

private:
    struct Impl;
    struct SweepResult {
        bool hit = false;
        Vec3 normal;
        Vec3 travelled;
    };
    void fixedStepOnce(float dt);
    // `reshaping`: the collider stays the same one (its contacts and query order stay).
    void addCollider(Collider& c, bool reshaping);
    void removeCollider(Collider& c, bool reshaping);
    void syncToBullet();
    void deliverContacts();
    void rebuildBody(Rigidbody& rb);
    void applyBodySettings(PhysicsEntry& e, bool force);
    static float dampingFor(float drag);
    bool hitsTriggers(QueryTriggerInteraction q) const;
    SweepResult sweepController(const CharacterController& cc, Vec3 from, Vec3 delta);

    World& world_;
    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
    Vec3 gravity_{0.f, -9.81f, 0.f};
    uint32_t layerMatrix_[32];
    double accumulator_ = 0.0;
    int stepsLastFrame_ = 0;
};

}  // namespace lw
