#include "engine/physics/PhysicsScene.h"

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsEntry.h"

namespace lw {

PhysicsScene::PhysicsScene(const LayerMatrix& layers) : filter_(layers) {
    dynamics_.getPairCache()->setOverlapFilterCallback(&filter_);
}

void PhysicsScene::add(PhysicsEntry& e) {
    if (auto* rb = e.rigid()) dynamics_.addRigidBody(rb);
    else dynamics_.addCollisionObject(e.object.get());
}

void PhysicsScene::remove(PhysicsEntry& e) {
    if (!e.object) return;
    if (auto* rb = e.rigid()) dynamics_.removeRigidBody(rb);
    else dynamics_.removeCollisionObject(e.object.get());
}

bool PhysicsScene::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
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
    if (a->body && a->body == b->body) return false;
    return layers.collide(layerOf(*a), layerOf(*b));
}

}  // namespace lw
