#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Service.h"
#include "engine/core/Vec3.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace lw {

class World;
class Collider;
class CharacterController;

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
//
// It is the face of a few pieces that each keep to one concern (all engine-internal):
// PhysicsScene (the Bullet world and its pair filter), PhysicsBodies (the Bullet objects
// behind components, and poses around a step), ContactTracker (contact events),
// PhysicsQueries (rays and overlaps), BodyForces (velocities and pushes), ControllerMover
// (the character controller's sweeps) and LayerMatrix (which layers meet).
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
    bool layersCollide(int a, int b) const { return layers_.collide(a, b); }

    Vec3 gravity() const;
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
    struct Parts;
    void fixedStepOnce(float dt);
    bool hitsTriggers(QueryTriggerInteraction q) const;

    World& world_;
    LayerMatrix layers_;  // before the parts, which read it
    std::unique_ptr<Parts> parts_;
    bool queriesHitTriggers_ = true;
    double accumulator_ = 0.0;
    int stepsLastFrame_ = 0;
};

}  // namespace lw
