#pragma once

// Engine-internal: the Bullet objects behind colliders, bodies and controllers. Only the
// physics sources include this (it pulls in Bullet).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vec3.h"

namespace lw {

class Collider;
class Log;
class PhysicsScene;
class Rigidbody;
struct PhysicsEntry;

// One entry in the Bullet world per enabled collider, body or controller: made as the
// component comes, remade when its shape or body changes, removed as it goes. Around each
// fixed step it keeps Bullet and the scene objects in step: what code moved or changed
// goes into Bullet before, what the simulation moved comes back after.
class PhysicsBodies {
public:
    PhysicsBodies(PhysicsScene& scene, Log& log);
    // Leaves no component pointing at an entry.
    ~PhysicsBodies();
    PhysicsBodies(const PhysicsBodies&) = delete;
    PhysicsBodies& operator=(const PhysicsBodies&) = delete;

    // Enabling counts as a new collider: it takes the next enable number.
    void addCollider(Collider& c);
    // Whether it was in the world. Its contacts are the caller's to forget: a collider
    // taken out and put back for a new shape keeps them.
    bool removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // Body fields changed from code since the last step (mass, kinematic, drag, gravity)
    // count from now on.
    void refreshBodySettings(PhysicsEntry& e) { applyBodySettings(e, false); }

    // Before a fixed step: changed shapes are made again, Bullet follows what code moved,
    // and the bodies' velocities are noted for the contacts of the step.
    void beforeStep();
    // After it: dynamic bodies write their pose back to their objects.
    void afterStep();
    // Every entry filed again under the layer matrix as it is now (it has changed).
    void refileAll();

private:
    // `reshaping`: the collider stays the same one (its query order stays).
    void addCollider(Collider& c, bool reshaping);
    void rebuildBody(Rigidbody& rb);
    void applyBodySettings(PhysicsEntry& e, bool force);
    static float dampingFor(float drag);
    void destroy(PhysicsEntry* e);
    void remakeChangedShapes();
    void followObjects();

    PhysicsScene& scene_;
    Log& log_;
    std::vector<std::unique_ptr<PhysicsEntry>> entries_;  // in the order they were added
    uint64_t enableSequence_ = 0;
    Vec3 gravity_{0.f, -9.81f, 0.f};
};

}  // namespace lw
