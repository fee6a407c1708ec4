/*
 * Ties a collider's life to the physics service: enabling adds it, disabling or destroying removes
 * it. Without that service these calls do nothing.
 */
#include "engine/physics/Collider.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace lw {

Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const { return object().getComponentInParent<Rigidbody>(); }

SceneObject& Collider::bodyObject() const {
    Rigidbody* rb = attachedRigidbody();
    // Colliders on child objects under one Rigidbody all resolve to that body's object.
    return rb ? rb->object() : object();
}

void Collider::onEnable() {
    if (auto* p = world().service<PhysicsWorld>()) p->addCollider(*this);
}
void Collider::onDisable() {
    if (auto* p = world().service<PhysicsWorld>()) p->removeCollider(*this);
}
void Collider::onDestroy() { onDisable(); }

void Collider::refresh() {
    // An inactive collider is left alone, because onEnable adds it with its current fields later.
    if (!isActiveAndEnabled()) return;
    if (auto* p = world().service<PhysicsWorld>()) {
        p->removeCollider(*this);
        p->addCollider(*this);
    }
}

}  // namespace lw
