#include "engine/physics/ControllerMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DetMath.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsScene.h"

namespace lw {

namespace {

// What stops a controller: solid colliders on layers it collides with, not its own.
bool blocksController(const btCollisionObject* self, const btCollisionObject* o, const LayerMatrix& layers) {
    if (o == self) return false;
    auto* e = entryOf(o);
    auto* me = entryOf(self);
    if (!e || e->trigger) return false;
    if (me && !layers.collide(layerOf(*me), layerOf(*e))) return false;
    // Colliders of the controller's own object (and its children) do not stop it.
    if (me && e->owner && me->owner && e->owner->isChildOf(me->owner)) return false;
    return e->owner != (me ? me->owner : nullptr);
}

// Sums the pushes that take a controller's capsule out of what it overlaps.
struct OverlapPush : btCollisionWorld::ContactResultCallback {
    OverlapPush(const btCollisionObject* self, const LayerMatrix& layers) : self(self), layers(layers) {}
    const btCollisionObject* self;
    const LayerMatrix& layers;
    btVector3 push{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocksController(self, static_cast<btCollisionObject*>(proxy->m_clientObject), layers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float depth = -cp.getDistance();
        if (depth <= 1e-3f) return 0;
        // The normal points from body 1 towards body 0.
        btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        // Deepest push per direction, not their sum, so two contacts with one floor do
        // not lift twice as far.
        for (int i = 0; i < 3; ++i) {
            float want = n[i] * depth;
            if (std::fabs(want) > std::fabs(push[i])) push[i] = want;
        }
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btCollisionObject* self, const btVector3& from, const btVector3& to, const LayerMatrix& layers)
        : ClosestConvexResultCallback(from, to), self(self), motion((to - from).normalized()), layers(layers) {}
    const btCollisionObject* self;
    btVector3 motion;
    const LayerMatrix& layers;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocksController(self, static_cast<btCollisionObject*>(proxy->m_clientObject), layers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we already move away from or along do not stop the sweep.
        if (n.dot(motion) > -1e-4f) return btScalar(1);
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

btTransform uprightAt(Vec3 centre) { return btTransform(btQuaternion::getIdentity(), toBt(centre)); }

}  // namespace

Vec3 ControllerMover::move(CharacterController& cc, Vec3 motion) {
    Vec3 start = cc.transform().position();
    if (!finite(motion) || !finite(start)) return {};
    if (!cc.entry_) {
        cc.transform().setPosition(start + motion);
        return motion;
    }
    Vec3 centre = stepOutOfOverlaps(cc, start + cc.center);
    Plan plan = planFor(cc, motion);
    std::optional<Landing> landing;
    if (plan.mayStepUp) landing = walkWithStepUp(plan, centre);
    if (!landing) landing = walk(plan, centre);
    // The probe below only finds the ground; it does not pull the controller down to it
    // when the motion did not ask to go down.
    if (!plan.mayStepUp && plan.down <= 0.f && landing->centre.y < centre.y) landing->centre.y = centre.y;
    return finish(cc, start, *landing);
}

ControllerMover::Plan ControllerMover::planFor(const CharacterController& cc, Vec3 motion) const {
    Vec3 horizontal{motion.x, 0.f, motion.z};
    float up = motion.y > 0.f ? motion.y : 0.f;
    bool moving = horizontal.sqrLength() > 1e-10f;
    float probe = cc.skinWidth * 2.f + 1e-3f;
    return Plan{
        cc,
        DetMath::cos(std::clamp(cc.slopeLimit, 0.f, 90.f) * Quat::kDegToRad),
        horizontal,
        up,
        motion.y < 0.f ? -motion.y : 0.f,
        moving,
        // Rising (a jump) is not stepping: the step up would be taken back by the step down.
        moving && cc.stepOffset > 0.f && up <= 0.f,
        // Walking on, a controller that stood on the ground follows it down slopes and
        // steps as far as it would climb them.
        probe + (cc.grounded_ && moving && up <= 0.f ? cc.stepOffset : 0.f),
    };
}

// Something moved into the capsule (a door, a pushed crate, a spawn inside a wall): step
// out of it first, or every sweep would start stuck.
Vec3 ControllerMover::stepOutOfOverlaps(CharacterController& cc, Vec3 centre) {
    btCollisionObject* capsule = cc.entry_->object.get();
    capsule->setWorldTransform(uprightAt(centre));
    for (int i = 0; i < 3; ++i) {
        OverlapPush out(capsule, layers_);
        scene_.dynamics().contactTest(capsule, out);
        if (out.push.length2() < 1e-8f) break;
        centre += fromBt(out.push);
        capsule->setWorldTransform(uprightAt(centre));
    }
    return centre;
}

// Rise by the step offset, slide, come down again. Nothing when that lands higher on
// ground too steep to stand on: that would be climbing it.
std::optional<ControllerMover::Landing> ControllerMover::walkWithStepUp(const Plan& plan, Vec3 centre) {
    Sweep rise = sweep(plan.cc, centre, {0.f, plan.cc.stepOffset, 0.f});
    Vec3 p = slide(plan, centre + rise.travelled, plan.horizontal);
    Ground g = settle(plan, p, rise.travelled.y + plan.down);
    bool steep = g.found && g.normal.y < plan.walkable && g.point.y > centre.y + 1e-3f;
    if (steep) return std::nullopt;
    return Landing{g.point, g.found && g.normal.y > 0.f && g.point.y <= p.y};
}

// Rise as the motion asks, slide, settle.
ControllerMover::Landing ControllerMover::walk(const Plan& plan, Vec3 centre) {
    Vec3 p = centre;
    if (plan.up > 0.f) p += sweep(plan.cc, p, {0.f, plan.up, 0.f}).travelled;
    p = slide(plan, p, plan.horizontal);
    Ground g = settle(plan, p, plan.down);
    return Landing{g.point, g.found && g.normal.y > 0.f && plan.up <= 0.f};
}

// Horizontal slide: along walls, up walkable slopes, never up steep ones.
Vec3 ControllerMover::slide(const Plan& plan, Vec3 p, Vec3 motion) {
    for (int i = 0; i < 4 && motion.sqrLength() > 1e-10f; ++i) {
        Sweep s = sweep(plan.cc, p, motion);
        p += s.travelled;
        if (!s.hit) break;
        Vec3 rest = motion - s.travelled;
        Vec3 n = s.normal;
        if (n.y < plan.walkable) {
            // A wall or a steep slope: only its sideways part guides us.
            n = Vec3{n.x, 0.f, n.z}.normalized();
            if (n == Vec3::zero()) break;
            rest = rest - n * Vec3::dot(rest, n);
            rest.y = 0.f;
        } else {
            rest = rest - n * Vec3::dot(rest, n);
        }
        motion = rest;
    }
    return p;
}

// Downward settle by `distance`, reaching the plan's reach further for ground to stand on:
// ground within reach is landed on, and with none there only `distance` is gone (the reach
// finds the ground; it does not pull an airborne controller down faster).
ControllerMover::Ground ControllerMover::settle(const Plan& plan, Vec3 p, float distance) {
    Sweep s = sweep(plan.cc, p, {0.f, -(distance + plan.reach), 0.f});
    return Ground{s.hit ? p + s.travelled : p - Vec3{0.f, distance, 0.f}, s.hit, s.normal};
}

Vec3 ControllerMover::finish(CharacterController& cc, Vec3 start, const Landing& landing) {
    Vec3 end = landing.centre - cc.center;
    cc.transform().setPosition(end);
    cc.entry_->object->setWorldTransform(uprightAt(landing.centre));
    cc.grounded_ = landing.grounded;
    float dt = time_.deltaTime();
    Vec3 moved = end - start;
    cc.velocity_ = dt > 0.f ? moved / dt : Vec3{};
    return moved;
}

ControllerMover::Sweep ControllerMover::sweep(const CharacterController& cc, Vec3 from, Vec3 delta) {
    Sweep out;
    out.travelled = delta;
    float len = delta.length();
    if (len < 1e-6f || !cc.entry_) return out;
    auto* shape = static_cast<btConvexShape*>(cc.entry_->shape.get());
    btTransform a = uprightAt(from);
    btTransform b = uprightAt(from + delta);
    SweepCallback cb(cc.entry_->object.get(), a.getOrigin(), b.getOrigin(), layers_);
    scene_.dynamics().convexSweepTest(shape, a, b, cb, 0.f);
    if (!cb.hasHit()) return out;
    out.hit = true;
    out.normal = fromBt(cb.m_hitNormalWorld).normalized();
    float travel = std::max(0.f, cb.m_closestHitFraction * len - cc.skinWidth);
    out.travelled = delta / len * travel;
    return out;
}

}  // namespace lw
