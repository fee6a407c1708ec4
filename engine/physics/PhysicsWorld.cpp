/*
 * Fronts the physics service: calls are handed to the parts that do the work, while the layer
 * matrix, the trigger setting and the time still to be simulated are kept here. Each frame's time
 * goes into an accumulator and is spent in fixed steps, each of which carries scene changes into
 * Bullet, simulates, writes poses back and then delivers contacts. Loading a scene applies the
 * physics settings. Bullet holds copies of the matrix rows, so a change to the matrix must be
 * followed by refiling every entry.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BodyForces.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ControllerMover.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsScene.h"

namespace lw {

// In the order they lean on each other; they go in the reverse order, the Bullet world last.
struct PhysicsWorld::Parts {
    // The scene's pair filter keeps a reference to `layers`, not a copy, so the matrix has to
    // outlive the parts, and later changes to it are seen when entries are filed again.
    Parts(World& world, const LayerMatrix& layers)
        : scene(layers),
          bodies(scene, world.log()),
          queries(scene),
          forces(bodies, world.log()),
          mover(scene, layers, world.time()) {}

    PhysicsScene scene;
    PhysicsBodies bodies;
    ContactTracker contacts;
    PhysicsQueries queries;
    BodyForces forces;
    ControllerMover mover;
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), parts_(std::make_unique<Parts>(world, layers_)) {}

// Defined here, where Parts is a complete type, because the unique_ptr has to be able to delete
// it.
PhysicsWorld::~PhysicsWorld() = default;

// ---- components coming and going ----------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) { parts_->bodies.addCollider(c); }

// Contacts are forgotten under the collider's present enable number, and only if it was in the
// world. Enabling it again gives it a new number, under which the old contacts could no longer be
// found.
void PhysicsWorld::removeCollider(Collider& c) {
    if (parts_->bodies.removeCollider(c)) parts_->contacts.forget(c.enableOrder());
}

void PhysicsWorld::addBody(Rigidbody& rb) { parts_->bodies.addBody(rb); }
void PhysicsWorld::removeBody(Rigidbody& rb) { parts_->bodies.removeBody(rb); }

// ---- bodies and controllers ---------------------------------------------------------------

Vec3 PhysicsWorld::bodyVelocity(const Rigidbody& rb) const { return parts_->forces.velocity(rb); }
Vec3 PhysicsWorld::bodyAngularVelocity(const Rigidbody& rb) const { return parts_->forces.angularVelocity(rb); }
void PhysicsWorld::setBodyVelocity(Rigidbody& rb, Vec3 v, bool angular) { parts_->forces.setVelocity(rb, v, angular); }
void PhysicsWorld::applyForce(Rigidbody& rb, Vec3 f, ForceMode mode) { parts_->forces.applyForce(rb, f, mode); }

void PhysicsWorld::applyExplosion(Rigidbody& rb, float strength, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    parts_->forces.applyExplosion(rb, strength, centre, radius, upwardsModifier, mode);
}

Vec3 PhysicsWorld::explosionPush(Vec3 bodyPosition, float strength, Vec3 centre, float radius, float upwardsModifier) {
    return BodyForces::explosionPush(bodyPosition, strength, centre, radius, upwardsModifier);
}

Vec3 PhysicsWorld::moveController(CharacterController& cc, Vec3 motion) { return parts_->mover.move(cc, motion); }

// ---- queries ------------------------------------------------------------------------------

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    return parts_->queries.raycast(origin, direction, hit, maxDistance, layerMask, hitsTriggers(triggers));
}

// Does the same work as the full ray, with the hit details thrown away.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    RaycastHit h;
    return raycast(origin, direction, h, maxDistance, layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    return parts_->queries.overlapSphere(centre, radius, layerMask, hitsTriggers(triggers));
}

// An explicit choice in the call wins; the setting from settings.json counts only for UseGlobal.
bool PhysicsWorld::hitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
}

// ---- settings -----------------------------------------------------------------------------

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (!LayerMatrix::valid(a) || !LayerMatrix::valid(b)) {
        world_.log().error(format("Physics: layer collision {0} / {1}: layers are numbered 0 to 31", a, b));
        return;
    }
    layers_.set(a, b, collide);
    // Each proxy got its mask when it was filed, so without this the entries already in the world
    // would go on meeting by the old matrix.
    parts_->bodies.refileAll();
}

Vec3 PhysicsWorld::gravity() const { return parts_->bodies.gravity(); }
void PhysicsWorld::setGravity(Vec3 g) { parts_->bodies.setGravity(g); }

float PhysicsWorld::fixedStep() const { return world_.time().fixedDeltaTime(); }

// A setting that is absent comes back as null and leaves the present value alone. A malformed one
// is logged, and loading goes on with the next.
void PhysicsWorld::onSceneLoaded() {
    auto& content = world_.content();
    nlohmann::json step = content.setting("physics.fixedStep", nullptr);
    if (!step.is_null()) {
        // Compared as double so that 0.1 itself is accepted: as a float it is slightly more than
        // 0.1 and would fail the upper bound.
        if (step.is_number() && step.get<double>() >= 0.001 && step.get<double>() <= 0.1) {
            world_.time().setFixedDeltaTime(step.get<float>());
        } else {
            world_.log().error("settings.json: physics.fixedStep: expected a number of seconds from 0.001 to 0.1, got " +
                               step.dump() + "; using " + formatNumber(world_.time().fixedDeltaTime(), "0.######"));
        }
    }
    nlohmann::json hits = content.setting("physics.queriesHitTriggers", nullptr);
    if (!hits.is_null()) {
        if (hits.is_boolean()) queriesHitTriggers_ = hits.get<bool>();
        else world_.log().error("settings.json: physics.queriesHitTriggers: expected true or false, got " + hits.dump());
    }
    // "ignoreCollisions": [["Player", "Bullet"], [6, 6]]: pairs of layers (names from
    // "layers" or numbers) whose colliders pass through each other.
    nlohmann::json ignore = content.setting("physics.ignoreCollisions", nullptr);
    if (!ignore.is_null()) {
        // Set in full, then every collider filed again under it once.
        layers_.reset();
        auto layerOfJson = [&](const nlohmann::json& v) {
            // -1 stands for no such layer, so a wrong number, a wrong type and a pair of the wrong
            // size all end in the one check below.
            if (v.is_number_integer()) return v.get<int>() >= 0 && v.get<int>() < 32 ? v.get<int>() : -1;
            return v.is_string() ? content.layerIndex(v.get<std::string>()) : -1;
        };
        bool ok = ignore.is_array();
        for (size_t i = 0; ok && i < ignore.size(); ++i) {
            const nlohmann::json& pair = ignore[i];
            int a = pair.is_array() && pair.size() == 2 ? layerOfJson(pair[0]) : -1;
            int b = pair.is_array() && pair.size() == 2 ? layerOfJson(pair[1]) : -1;
            if (!LayerMatrix::valid(a) || !LayerMatrix::valid(b)) {
                world_.log().error("settings.json: physics.ignoreCollisions[" + std::to_string(i) +
                                   "]: expected two layer names or numbers 0-31, got " + pair.dump());
                // Only the bad pair is dropped: in [["Player", "Bullet"], [6, 40]] the second is
                // logged and the first, if both names are known, still applies.
                continue;
            }
            layers_.set(a, b, false);
        }
        if (!ok)
            world_.log().error("settings.json: physics.ignoreCollisions: expected a list of layer pairs, got " +
                               ignore.dump());
        // Refiling takes every entry out of the world and in again, so it is done once here, not
        // per pair as setLayerCollision() would.
        parts_->bodies.refileAll();
    }
    nlohmann::json g = content.setting("physics.gravity", nullptr);
    if (!g.is_null()) {
        if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number())
            setGravity({g[0].get<float>(), g[1].get<float>(), g[2].get<float>()});
        else world_.log().error("settings.json: physics.gravity: expected [x, y, z], got " + g.dump());
    }
}

// ---- stepping -----------------------------------------------------------------------------

void PhysicsWorld::onPhase(FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    // Cleared before the step length is checked, so a frame that cannot step counts none.
    stepsLastFrame_ = 0;
    float dt = fixedStep();
    if (!(dt > 0.f)) return;
    // Time too short for a step is carried over. With steps of 0.02, a frame of 0.05 runs two and
    // leaves 0.01; another 0.05 makes 0.06 and runs three.
    accumulator_ += world_.time().deltaTime();
    // A frame is at most Time::kMaxStep long, so this bounds the work of a slow frame.
    int budget = static_cast<int>(std::ceil(Time::kMaxStep / dt)) + 1;
    // The small tolerance lets a step run when rounding has left the sum a hair short of dt. The
    // accumulator can then end just below zero, which is cleared after the loop.
    while (accumulator_ + 1e-6 >= dt && stepsLastFrame_ < budget) {
        accumulator_ -= dt;
        ++stepsLastFrame_;
        fixedStepOnce(dt);
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    // When the budget is used up, the time left is dropped, so a backlog cannot grow from frame to
    // frame; the simulation falls behind the clock instead.
    if (stepsLastFrame_ == budget) accumulator_ = 0.0;
}

void PhysicsWorld::fixedStepOnce(float dt) {
    parts_->bodies.beforeStep();
    // With 0 substeps Bullet advances once by exactly dt and keeps no time of its own; the
    // accumulator in onPhase() already does the dividing.
    parts_->scene.dynamics().stepSimulation(dt, 0, dt);
    parts_->bodies.afterStep();
    // Comes last so that the contacts are those of this step and the dynamic bodies' objects
    // already stand at their new poses.
    parts_->contacts.deliver(parts_->scene.dispatcher());
}

}  // namespace lw

LW_REGISTER_SERVICE(Physics, 100, [](lw::World& w) { w.addService(std::make_unique<lw::PhysicsWorld>(w)); });
