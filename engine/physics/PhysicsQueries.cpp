/*
 * Answers rays and sphere overlaps from the Bullet world, turning the objects it finds back into
 * colliders through the entry behind each object's user pointer. Both queries share one test of
 * layer and trigger, made before exact geometry is looked at. A ray keeps its closest hit and the
 * child shape it struck; a sphere gathers objects whose boxes meet its own, then tests their
 * shapes one by one. Positions are the ones Bullet holds, not the scene transforms.
 */
#include "engine/physics/PhysicsQueries.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsScene.h"

namespace lw {

namespace {

// Rays are cut at this length (Bullet needs an end point).
constexpr float kLongestRay = 100000.f;

// A layer outside 0 to 31 is never seen, which also keeps the shift defined. Mask 40 (bits 3 and
// 5) sees layer 5, since 40 >> 5 is 1, but not layer 4, since 40 >> 4 is 2 and its low bit is
// clear.
bool passes(const PhysicsEntry& e, int layerMask, bool triggers) {
    if (e.trigger && !triggers) return false;
    int layer = layerOf(e);
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(layerMask) >> layer) & 1u;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
    int mask;
    bool triggers;
    int child = -1;
    const btCollisionObject* ignore = nullptr;
    // Replaces Bullet's own group and mask test: the proxies' groups and masks hold the layer
    // matrix, not this query's mask.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* e = entryOf(o);
        return e && o != ignore && passes(*e, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // A farther hit must be turned away before `child` is written, or the index would belong
        // to another object than the recorded hit. For a compound, Bullet passes the child's index
        // as the triangle index; with a single collider part() ignores it.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Whether two objects touch: the pair test reports any contact point.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // A positive distance is a gap: a point 0.003 apart still counts, one 0.02 apart does not.
        if (cp.getDistance() <= kTouching) touching = true;
        return 0;
    }
};

// The objects whose bounding boxes meet the probe's and that the query may see.
struct CandidateCallback : btBroadphaseAabbCallback {
    CandidateCallback(int mask, bool triggers) : mask(mask), triggers(triggers) {}
    int mask;
    bool triggers;
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* e = entryOf(o); e && passes(*e, mask, triggers)) found.push_back(o);
        return true;
    }
};

}  // namespace

bool PhysicsQueries::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                             bool triggers) {
    hit = RaycastHit{};
    if (!finite(origin) || !finite(direction)) return false;
    Vec3 dir = direction.normalized();
    // Written as a negation so that NaN is refused too; an infinite distance passes and is cut on
    // the next line.
    if (dir == Vec3::zero() || !(maxDistance > 0.f)) return false;
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCallback cb(from, to, layerMask, triggers);
    scene_.dynamics().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* e = entryOf(cb.m_collisionObject);
    if (!e) return false;
    hit.collider = e->part(cb.child);
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    // The fraction is of the cut ray, not of maxDistance: 0.25 along a ray of length 40 is 10.
    hit.distance = cb.m_closestHitFraction * length;
    hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    hit.object = hit.collider ? &hit.collider->bodyObject() : nullptr;
    return hit.collider != nullptr;
}

std::vector<Collider*> PhysicsQueries::overlapSphere(Vec3 centre, float radius, int layerMask, bool triggers) {
    if (!(radius > 0.f) || !std::isfinite(radius) || !finite(centre)) return {};
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    btVector3 lo, hi;
    sphere.getAabb(probe.getWorldTransform(), lo, hi);
    CandidateCallback candidates(layerMask, triggers);
    scene_.broadphase().aabbTest(lo, hi, candidates);
    // Each collider of a compound is tested on its own, so a body with two colliders in
    // range is found twice, once per collider.
    std::vector<Collider*> out;
    for (btCollisionObject* o : candidates.found) {
        PhysicsEntry* e = entryOf(o);
        auto* compound = e->shape && e->shape->isCompound() ? static_cast<btCompoundShape*>(e->shape.get()) : nullptr;
        if (!compound) {
            TouchCallback touch;
            scene_.dynamics().contactPairTest(&probe, o, touch);
            if (touch.touching && e->part(0)) out.push_back(e->part(0));
            continue;
        }
        // Child shape i belongs to parts[i]. Its transform is relative to the body: an unrotated
        // body at (10, 0, 0) with a child at (0, 1, 0) is tested at (10, 1, 0).
        for (int i = 0; i < compound->getNumChildShapes() && i < static_cast<int>(e->parts.size()); ++i) {
            btCollisionObject piece;
            piece.setCollisionShape(compound->getChildShape(i));
            piece.setWorldTransform(o->getWorldTransform() * compound->getChildTransform(i));
            TouchCallback touch;
            scene_.dynamics().contactPairTest(&probe, &piece, touch);
            if (touch.touching) out.push_back(e->parts[static_cast<size_t>(i)]);
        }
    }
    // The broadphase finds objects in the order of its tree, so the result is sorted; that also
    // puts repeats side by side, as unique needs.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->enableOrder() < b->enableOrder(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace lw
