#include "engine/physics/PhysicsWorld.h"

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace lw {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    for (auto& m : layerMatrix_) m = ~0u;
}
PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::raycast(Vec3, Vec3, RaycastHit&, float, int, QueryTriggerInteraction) { return false; }
bool PhysicsWorld::raycast(Vec3 o, Vec3 d, float m, int l, QueryTriggerInteraction q) {
    RaycastHit h;
    return raycast(o, d, h, m, l, q);
}
std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3, float, int, QueryTriggerInteraction) { return {}; }
void PhysicsWorld::setLayerCollision(int a, int b, bool c) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (c) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
}
bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMatrix_[a] >> b) & 1u;
}
void PhysicsWorld::setGravity(Vec3 g) { gravity_ = g; }
float PhysicsWorld::fixedStep() const { return world_.time().fixedDeltaTime(); }
void PhysicsWorld::onPhase(FramePhase) {}
void PhysicsWorld::onSceneLoaded() {}
void PhysicsWorld::addCollider(Collider&) {}
void PhysicsWorld::removeCollider(Collider&) {}
void PhysicsWorld::addBody(Rigidbody&) {}
void PhysicsWorld::removeBody(Rigidbody&) {}
void PhysicsWorld::addController(CharacterController&) {}
void PhysicsWorld::removeController(CharacterController&) {}
void PhysicsWorld::fixedStepOnce(float) {}

}  // namespace lw

LW_REGISTER_SERVICE(Physics, 100, [](lw::World& w) { w.addService(std::make_unique<lw::PhysicsWorld>(w)); });
