#include "engine/physics/PhysicsScene.h"

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsEntry.h"

namespace lw {

PhysicsScene::PhysicsScene(const LayerMatrix& layers) : filter_(layers) {
    dynamics_.getPairCache()->setOverlapFilterCallback(&filter_);
    // A moving object's bounds in the broadphase stretch ahead of it by half its size, so a
    // walking zombie is filed again (and searched for new neighbours) every few steps, not
    // every step; the pairs it may meet meanwhile are a little more, and the narrow phase
    // decides what touches as before.
    broadphase_.setVelocityPrediction(1.f);
}

void PhysicsScene::add(PhysicsEntry& e) {
    const int layer = layerOf(e);
    e.filedLayer = layer;
    const int group = LayerMatrix::valid(layer) ? static_cast<int>(1u << layer) : 0;
    const int mask = static_cast<int>(filter_.layers.row(layer));
    if (auto* rb = e.rigid()) dynamics_.addRigidBody(rb, group, mask);
    else dynamics_.addCollisionObject(e.object.get(), group, mask);
}

void PhysicsScene::Dynamics::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        // Kinematic bodies carry the static flag too (they have no mass); they move.
        const bool standsStill = o->isStaticObject() && !o->isKinematicObject();
        if (!standsStill && (m_forceUpdateAllAabbs || o->isActive())) updateSingleAabb(o);
    }
}

void PhysicsScene::moved(PhysicsEntry& e) {
    if (e.object) dynamics_.updateSingleAabb(e.object.get());
}

void PhysicsScene::refile(PhysicsEntry& e) {
    if (!e.object) return;
    remove(e);
    add(e);
}

void PhysicsScene::remove(PhysicsEntry& e) {
    if (!e.object) return;
    if (auto* rb = e.rigid()) dynamics_.removeRigidBody(rb);
    else dynamics_.removeCollisionObject(e.object.get());
}

bool PhysicsScene::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // The layer matrix, as the proxies' groups and masks.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = entryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* b = entryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    // A trigger contact needs something that moves on one side: two colliders without a
    // body (level geometry, a trigger volume in it) never meet. A solid contact needs a
    // simulated body on one side; kinematic bodies and controllers only stop simulated
    // ones (controllers sweep for themselves).
    auto simulated = [](const PhysicsEntry& e) { return e.kind == PhysicsEntry::Kind::Body && !e.kinematicBody; };
    if (a->trigger || b->trigger) {
        if (a->kind == PhysicsEntry::Kind::Static && b->kind == PhysicsEntry::Kind::Static) return false;
    } else if (!simulated(*a) && !simulated(*b)) {
        return false;
    }
    return !(a->body && a->body == b->body);
}

}  // namespace lw
