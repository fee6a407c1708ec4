/*
 * Keeps Bullet's collision objects in step with the scene's colliders and rigid bodies. A body has
 * one entry whose shape is built from its parts, and a collider that cannot be a part gets an
 * entry of its own. The entries own the shapes and objects, while colliders and bodies hold plain
 * pointers to them, so those pointers are cleared before an entry is destroyed. Around a fixed
 * step, beforeStep remakes changed shapes and copies object poses into Bullet, and afterStep
 * copies the poses of dynamic bodies back.
 */
#include "engine/physics/PhysicsBodies.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DetMath.h"
#include "engine/physics/BulletShapes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace lw {

namespace {

// Parts must sit on the body's own object, because they are built with its scale and placed by
// their centres alone. A collider on a child object therefore gets its own entry and follows that
// object's pose.
bool belongsInBody(const Collider& c, const Rigidbody* rb) {
    return rb && !c.isTrigger && c.shape() != Collider::Shape::Mesh && c.shape() != Collider::Shape::Controller &&
           &rb->object() == &c.object();
}

}  // namespace

PhysicsBodies::PhysicsBodies(PhysicsScene& scene, Log& log) : scene_(scene), log_(log) {
    scene_.dynamics().setGravity(toBt(gravity_));
}

// Clearing the back pointers lets a collider or body that outlives this object be removed later
// without harm: removal returns at once on a null entry.
PhysicsBodies::~PhysicsBodies() {
    for (auto& e : entries_) {
        scene_.remove(*e);
        for (Collider* c : e->parts) c->entry_ = nullptr;
        if (e->kind == PhysicsEntry::Kind::Body && e->body) e->body->entry_ = nullptr;
    }
    entries_.clear();
}

// ---- colliders and bodies coming and going ------------------------------------------------

void PhysicsBodies::addCollider(Collider& c) { addCollider(c, false); }

// With `reshaping` the collider keeps its enable number. Contact pairs are keyed by those numbers,
// so a touching pair (3, 7) stays (3, 7) when collider 7 is remade, and no second enter event is
// sent.
void PhysicsBodies::addCollider(Collider& c, bool reshaping) {
    if (c.entry_) return;
    if (!reshaping) c.enableOrder_ = ++enableSequence_;
    Rigidbody* rb = c.attachedRigidbody();
    // A body that is not registered yet has no entry. The collider then gets one of its own for
    // now, and addBody moves it into the body later.
    if (rb && rb->entry_ && belongsInBody(c, rb)) {
        PhysicsEntry& e = *rb->entry_;
        e.parts.push_back(&c);
        c.entry_ = &e;
        rebuildBody(*rb);
        return;
    }
    auto e = std::make_unique<PhysicsEntry>();
    e->owner = &c.object();
    e->body = rb;
    e->trigger = c.isTrigger;
    // Kinematic here means that the collider follows its object under a body, even when that body
    // itself is dynamic.
    e->kind = c.shape() == Collider::Shape::Controller ? PhysicsEntry::Kind::Controller
              : rb                                     ? PhysicsEntry::Kind::Kinematic
                                                       : PhysicsEntry::Kind::Static;
    Vec3 scale = c.shape() == Collider::Shape::Controller ? Vec3::one() : c.transform().lossyScale();
    btCollisionShape* raw = bullet::makeShape(c, scale, *e, log_);
    // Without a shape the collider keeps a null entry_, so removing it later does nothing.
    if (!raw) return;
    Vec3 off = bullet::scaledCentre(c, scale);
    // A controller's capsule stays upright and is placed at its centre (see entryPose).
    if (off == Vec3::zero() || e->kind == PhysicsEntry::Kind::Controller) {
        // ControllerMover casts this shape to btConvexShape for its sweeps, so a controller must
        // not be given a compound.
        e->shape.reset(raw);
    } else {
        auto* compound = new btCompoundShape(false, 1);
        // A btCompoundShape does not own its children; childShapes keeps this one alive for as
        // long as the compound uses it.
        e->childShapes.emplace_back(raw);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(off)), raw);
        e->shape.reset(compound);
    }
    e->object = std::make_unique<btCollisionObject>();
    e->object->setCollisionShape(e->shape.get());
    int flags = e->kind == PhysicsEntry::Kind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                      : btCollisionObject::CF_KINEMATIC_OBJECT;
    // Bullet still finds a trigger's contacts, which the trigger events need, but the solver does
    // not push anything apart.
    if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e->object->setCollisionFlags(flags);
    // Bullet skips a pair when neither object is active, so this object stays awake to keep its
    // contacts with sleeping bodies.
    e->object->setActivationState(DISABLE_DEACTIVATION);
    e->parts.push_back(&c);
    // Signatures run parallel to parts: remakeChangedShapes compares the two index by index.
    e->signatures.push_back(bullet::signatureOf(c));
    e->object->setWorldTransform(entryPose(*e));
    e->object->setUserPointer(e.get());
    c.entry_ = e.get();
    scene_.add(*e);
    entries_.push_back(std::move(e));
}

// Returns whether the collider had an entry. Taking a part out of a body rebuilds the body from
// the remaining parts, and the body's entry stays even when none are left.
bool PhysicsBodies::removeCollider(Collider& c) {
    PhysicsEntry* e = c.entry_;
    if (!e) return false;
    c.entry_ = nullptr;
    if (e->kind == PhysicsEntry::Kind::Body) {
        std::erase(e->parts, &c);
        if (e->body) rebuildBody(*e->body);
        return true;
    }
    destroy(e);
    return true;
}

void PhysicsBodies::addBody(Rigidbody& rb) {
    if (rb.entry_) return;
    auto e = std::make_unique<PhysicsEntry>();
    e->kind = PhysicsEntry::Kind::Body;
    e->owner = &rb.object();
    e->body = &rb;
    // This pointer stays good while entries_ grows and shrinks below, since the vector moves only
    // the owning pointers and not the entries.
    PhysicsEntry* raw = e.get();
    rb.entry_ = raw;
    entries_.push_back(std::move(e));
    // Solid colliders already on the object move into the body; colliders elsewhere under
    // it now go with it.
    for (Collider* c : rb.object().getComponentsInChildren<Collider>(true)) {
        // Skips colliders that are not in the world and those that belong to a nearer body further
        // down.
        if (!c->entry_ || c->entry_ == raw || c->attachedRigidbody() != &rb) continue;
        Collider& col = *c;
        removeCollider(col);
        if (belongsInBody(col, &rb)) {
            // Added directly rather than through addCollider, so the body is built once after the
            // loop and not once for each collider.
            raw->parts.push_back(&col);
            col.entry_ = raw;
        } else {
            addCollider(col, true);
        }
    }
    rebuildBody(rb);
}

void PhysicsBodies::removeBody(Rigidbody& rb) {
    PhysicsEntry* e = rb.entry_;
    if (!e) return;
    // Cleared before the colliders are added back, or addCollider would put them into this same
    // body again.
    rb.entry_ = nullptr;
    // A copy, because destroy frees the entry together with its list.
    std::vector<Collider*> parts = e->parts;
    for (Collider* c : parts) c->entry_ = nullptr;
    destroy(e);
    // The colliders stay, now without a moving body.
    for (Collider* c : parts)
        if (c->alive() && c->isActiveAndEnabled()) addCollider(*c, true);
}

void PhysicsBodies::destroy(PhysicsEntry* e) {
    // Bullet's world holds plain pointers, so the object leaves it before its memory is freed.
    scene_.remove(*e);
    std::erase_if(entries_, [e](const std::unique_ptr<PhysicsEntry>& p) { return p.get() == e; });
}

// ---- a body's Bullet object ---------------------------------------------------------------

void PhysicsBodies::rebuildBody(Rigidbody& rb) {
    // Needs rb.entry_ to be set. The Bullet body is made anew from the current parts, and its
    // motion is carried over by hand.
    PhysicsEntry& e = *rb.entry_;
    // The pending velocity counts only when there is no Bullet body yet to read one from.
    Vec3 velocity = rb.pendingVelocity_, angular{};
    btVector3 force(0, 0, 0), torque(0, 0, 0);
    if (auto* old = e.rigid()) {
        velocity = fromBt(old->getLinearVelocity());
        angular = fromBt(old->getAngularVelocity());
        // Forces added since the last step still act on the remade body.
        force = old->getTotalForce();
        torque = old->getTotalTorque();
        scene_.remove(e);
    }
    // Freed from user to used: the object points to the shape, and the shape to its children.
    e.object.reset();
    e.shape.reset();
    e.childShapes.clear();

    auto* compound = new btCompoundShape(true, static_cast<int>(e.parts.size()));
    e.shape.reset(compound);
    Vec3 scale = rb.transform().lossyScale();
    std::vector<Collider*> kept;
    for (Collider* c : e.parts) {
        btCollisionShape* s = bullet::makeShape(*c, scale, e, log_);
        if (!s) {
            // A part that cannot make a shape leaves the body, and its collider is then in no
            // entry at all.
            c->entry_ = nullptr;
            continue;
        }
        e.childShapes.emplace_back(s);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(bullet::scaledCentre(*c, scale))), s);
        kept.push_back(c);
    }
    e.parts = kept;
    e.signatures.clear();
    for (Collider* c : kept) e.signatures.push_back(bullet::signatureOf(*c));
    // One centred convex shape goes in bare: Bullet sweeps only convex bodies against the
    // world (continuous collision), which is what keeps bullets from passing through walls.
    if (kept.size() == 1 && bullet::scaledCentre(*kept[0], scale) == Vec3::zero() && e.childShapes[0]->isConvex()) {
        compound->removeChildShapeByIndex(0);
        // release() hands the child over to e.shape, so clearing childShapes does not delete it;
        // the reset deletes the compound.
        e.shape.reset(e.childShapes[0].release());
        e.childShapes.clear();
    }

    // Bullet takes a mass of 0 as immovable, so a mass that is not positive counts as 1.
    float mass = rb.mass > 0.f ? rb.mass : 1.f;
    btVector3 inertia(0, 0, 0);
    if (!kept.empty()) e.shape->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (mass * 0.1f);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
    info.m_startWorldTransform = poseOf(rb.object());
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&e);
    e.object = std::move(body);
    // The settings come before the velocities and forces, because they decide whether the body is
    // kinematic and give it its mass.
    applyBodySettings(e, true);
    auto* b = e.rigid();
    if (!rb.isKinematic) {
        b->setLinearVelocity(toBt(velocity));
        b->setAngularVelocity(toBt(angular));
        b->applyCentralForce(force);
        b->applyTorque(torque);
    }
    rb.hasPendingVelocity_ = false;
    scene_.add(e);
}

// `force` is for a body that is not in the world yet. Otherwise this runs before every fixed step
// and returns early while the kinematic flag, linear drag, mass and gravity use still match what
// Bullet has.
void PhysicsBodies::applyBodySettings(PhysicsEntry& e, bool force) {
    Rigidbody& rb = *e.body;
    btRigidBody* b = e.rigid();
    float wantInvMass = rb.isKinematic ? 0.f : 1.f / (rb.mass > 0.f ? rb.mass : 1.f);
    if (!force && e.kinematicBody == rb.isKinematic && b->getLinearDamping() == dampingFor(rb.drag) &&
        std::fabs(b->getInvMass() - wantInvMass) < 1e-6f) {
        bool gravityOff = (b->getFlags() & BT_DISABLE_WORLD_GRAVITY) != 0;
        if (gravityOff == !rb.useGravity) return;
    }
    // Bullet sorts a body as static or moving when it is added, so one already in the world is
    // taken out while its mass and flags change, then added again.
    bool inWorld = !force;
    if (inWorld) scene_.remove(e);
    btCollisionShape* shape = e.shape.get();
    bool solid = !e.parts.empty();
    if (rb.isKinematic) {
        b->setMassProps(0.f, btVector3(0, 0, 0));
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setActivationState(DISABLE_DEACTIVATION);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        float mass = rb.mass > 0.f ? rb.mass : 1.f;
        btVector3 inertia(1, 1, 1);
        if (solid) shape->calculateLocalInertia(mass, inertia);
        b->setMassProps(mass, inertia);
        b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // setActivationState cannot leave DISABLE_DEACTIVATION, so a body that was kinematic must
        // be forced out of it before it can sleep again.
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
        // Fast small bodies (bullets, grenades) sweep instead of tunnelling through walls.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        float smallest = std::min({hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z()}) * 0.5f;
        // A shape 1 unit across at its narrowest gives 0.5 here: it is swept once it moves more
        // than 0.25 in a step, using a sphere of radius 0.4. A shape without width is not swept.
        if (smallest > 0.f) {
            b->setCcdMotionThreshold(smallest * 0.5f);
            b->setCcdSweptSphereRadius(smallest * 0.8f);
        }
    }
    b->updateInertiaTensor();
    b->setDamping(dampingFor(rb.drag), dampingFor(rb.angularDrag));
    // The flag stops the world from writing its own gravity over this body's, and the early return
    // above reads it back.
    if (rb.useGravity) b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    e.kinematicBody = rb.isKinematic;
    if (inWorld) scene_.add(e);
    // Bullet hands a body the world's gravity when it is added; take it back if unwanted.
    b->setGravity(rb.useGravity && !rb.isKinematic ? toBt(gravity_) : btVector3(0, 0, 0));
}

float PhysicsBodies::dampingFor(float drag) {
    // Damping d keeps (1 - d) of the speed per second; drag k keeps about e^-k.
    if (drag <= 0.f) return 0.f;
    // Drag 1 gives a damping of about 0.63, so a speed of 10 falls to about 3.7 after one second.
    return std::clamp(1.f - DetMath::exp(-drag), 0.f, 1.f);
}

void PhysicsBodies::setGravity(Vec3 g) {
    gravity_ = g;
    scene_.dynamics().setGravity(toBt(g));
    for (auto& e : entries_)
        if (auto* b = e->rigid(); b && e->body && e->body->useGravity && !e->kinematicBody) {
            // The world's own setter passes over sleeping bodies, so each body is set here and
            // woken; otherwise one at rest would not react to the new gravity.
            b->setGravity(toBt(g));
            b->activate(true);
        }
}

// ---- around a fixed step ------------------------------------------------------------------

void PhysicsBodies::beforeStep() {
    // Shapes are remade first so that new objects also get this step's poses and settings.
    // Velocities are recorded last, for the contact events sent after the step.
    remakeChangedShapes();
    followObjects();
    for (auto& ep : entries_)
        if (auto* b = ep->rigid()) ep->velocityBeforeStep = fromBt(b->getLinearVelocity());
}

void PhysicsBodies::remakeChangedShapes() {
    // Shapes whose fields or scale code changed since they were made are made again,
    // keeping their contacts.
    std::vector<Collider*> changed;
    // Collected before anything is remade, because remaking adds and erases entries and parts
    // while these loops would still be walking them.
    for (auto& ep : entries_)
        for (size_t i = 0; i < ep->parts.size() && i < ep->signatures.size(); ++i)
            if (bullet::signatureOf(*ep->parts[i]) != ep->signatures[i]) changed.push_back(ep->parts[i]);
    for (Collider* c : changed) {
        // Remaking an earlier collider of the same body rebuilds the whole body, which may already
        // have dropped this one.
        if (!c->entry_) continue;
        removeCollider(*c);
        addCollider(*c, true);
    }
}

void PhysicsBodies::refileAll() {
    for (auto& e : entries_) scene_.refile(*e);
}

void PhysicsBodies::followObjects() {
    for (auto& ep : entries_) {
        PhysicsEntry& e = *ep;
        if (!e.object || !e.owner) continue;
        // An object moved to another layer by code meets what that layer meets.
        if (layerOf(e) != e.filedLayer) scene_.refile(e);
        // An object put at a position that is not a number stays where physics had it.
        if (!finite(e.owner->transform().position())) continue;
        if (e.kind == PhysicsEntry::Kind::Body) {
            // Comes first because it refreshes kinematicBody, which the next branch reads.
            applyBodySettings(e, false);
            btRigidBody* b = e.rigid();
            if (e.kinematicBody) {
                b->setWorldTransform(poseOf(*e.owner));
            } else {
                // Code may have moved a dynamic body's object between steps; follow it.
                btTransform want = poseOf(*e.owner);
                const btTransform& have = b->getWorldTransform();
                // The tolerances, 0.0001 units and about 0.16 degrees, keep rounding in the pose
                // written by afterStep from passing for a move. The outer fabs is applied to a dot
                // product made positive, since q and -q are the same rotation.
                if ((want.getOrigin() - have.getOrigin()).length2() > 1e-8f ||
                    std::fabs(std::fabs(want.getRotation().dot(have.getRotation())) - 1.f) > 1e-6f) {
                    b->setWorldTransform(want);
                    // Both of Bullet's transforms are set, so the body jumps instead of being
                    // interpolated from its old place. Its velocity is kept.
                    b->setInterpolationWorldTransform(want);
                    // A sleeping body would otherwise hang where it was put.
                    b->activate(true);
                }
            }
        } else if (e.kind == PhysicsEntry::Kind::Static) {
            btTransform want = entryPose(e);
            // The exact comparison spares the scene an update for level geometry that has not
            // moved.
            if (!(want == e.object->getWorldTransform())) {
                e.object->setWorldTransform(want);
                scene_.moved(e);
            }
        } else {
            e.object->setWorldTransform(entryPose(e));
        }
    }
}

// Kinematic bodies are left out because their objects drive them. Colliders with their own entries
// under a dynamic body pick up its new pose in the next followObjects.
void PhysicsBodies::afterStep() {
    for (auto& ep : entries_) {
        PhysicsEntry& e = *ep;
        if (e.kind != PhysicsEntry::Kind::Body || e.kinematicBody || !e.owner) continue;
        const btTransform& t = e.rigid()->getWorldTransform();
        e.owner->transform().setPositionAndRotation(fromBt(t.getOrigin()), fromBt(t.getRotation()));
    }
}

}  // namespace lw
