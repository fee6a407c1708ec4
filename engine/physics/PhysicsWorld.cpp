#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/Format.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace lw {

namespace {

// Contact points further apart than this do not count as touching.
constexpr float kTouching = 0.005f;
// Rays are cut at this length (Bullet needs an end point).
constexpr float kLongestRay = 100000.f;

PhysicsEntry* entryOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsEntry*>(o->getUserPointer()) : nullptr;
}

int layerOf(const PhysicsEntry& e) { return e.owner ? e.owner->layer() : 0; }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

}  // namespace

struct PhysicsWorld::Impl {
    // Decides which pairs of objects Bullet looks at: the layer matrix, never two parts
    // of one body, never two pieces of level geometry.
    struct PairFilter : btOverlapFilterCallback {
        PhysicsWorld* owner = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = entryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
            auto* b = entryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
            if (!a || !b) return true;
            // A trigger contact needs something that moves on one side: two colliders
            // without a body (level geometry, a trigger volume in it) never meet. A solid
            // contact needs a simulated body on one side; kinematic bodies and
            // controllers only stop simulated ones (controllers sweep for themselves).
            auto simulated = [](const PhysicsEntry& e) { return e.kind == PhysicsEntry::Kind::Body && !e.kinematicBody; };
            if (a->trigger || b->trigger) {
                if (a->kind == PhysicsEntry::Kind::Static && b->kind == PhysicsEntry::Kind::Static) return false;
            } else if (!simulated(*a) && !simulated(*b)) {
                return false;
            }
            if (a->body && a->body == b->body) return false;
            return owner->layersCollide(layerOf(*a), layerOf(*b));
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<PhysicsEntry>> entries;  // in the order they were added
    uint64_t enableSequence = 0;

    // Touching pairs after the last step, by the enable numbers of the two colliders.
    struct PairState {
        Ref<Collider> a, b;
        bool trigger = false;
    };
    std::map<std::pair<uint64_t, uint64_t>, PairState> touching;

    Impl() { dynamics.getPairCache()->setOverlapFilterCallback(&filter); }

    void addToWorld(PhysicsEntry& e) {
        if (auto* rb = e.rigid()) dynamics.addRigidBody(rb);
        else dynamics.addCollisionObject(e.object.get());
    }
    void removeFromWorld(PhysicsEntry& e) {
        if (!e.object) return;
        if (auto* rb = e.rigid()) dynamics.removeRigidBody(rb);
        else dynamics.removeCollisionObject(e.object.get());
    }
    void destroy(PhysicsEntry* e) {
        removeFromWorld(*e);
        std::erase_if(entries, [e](const std::unique_ptr<PhysicsEntry>& p) { return p.get() == e; });
    }
    void forgetPairs(uint64_t id) {
        std::erase_if(touching, [id](const auto& kv) { return kv.first.first == id || kv.first.second == id; });
    }
};

namespace {

// A collider's shape at the given scale, without its centre offset. Returns null (after
// saying why) when the collider cannot make a shape.
btCollisionShape* makeShape(Collider& c, Vec3 scale, PhysicsEntry& e, Log& log) {
    Vec3 s = absScale(scale);
    switch (c.shape()) {
        case Collider::Shape::Box: {
            Vec3 h = Vec3::scale(static_cast<BoxCollider&>(c).size, s) * 0.5f;
            return new btBoxShape(toBt({std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)}));
        }
        case Collider::Shape::Sphere: {
            float r = static_cast<SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
            return new btSphereShape(std::max(r, 1e-3f));
        }
        case Collider::Shape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int axis = std::clamp(cap.direction, 0, 2);
            float along = s[axis];
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(cap.radius * across, 1e-3f);
            float cyl = std::max(cap.height * along - 2.f * r, 0.f);
            if (axis == 0) return new btCapsuleShapeX(r, cyl);
            if (axis == 2) return new btCapsuleShapeZ(r, cyl);
            return new btCapsuleShape(r, cyl);
        }
        case Collider::Shape::Controller: {
            auto& cc = static_cast<CharacterController&>(c);
            float r = std::max(cc.radius, 1e-3f);
            return new btCapsuleShape(r, std::max(cc.height - 2.f * r, 0.f));
        }
        case Collider::Shape::Mesh: {
            auto& m = static_cast<MeshCollider&>(c);
            int n = static_cast<int>(m.vertices.size());
            for (int idx : m.triangles)
                if (m.primitive.empty() && idx >= n) {
                    log.error(format("MeshCollider on '{0}': triangle index {1} is out of range ({2} vertices); "
                                     "those triangles are left out",
                                     c.object().path(), idx, n));
                    break;
                }
            std::vector<Vec3> verts;
            m.localTriangles(verts, e.meshIndices);
            if (e.meshIndices.empty()) {
                log.error(format("MeshCollider on '{0}': no triangles, so it collides with nothing", c.object().path()));
                return nullptr;
            }
            e.meshVerts.clear();
            for (Vec3 v : verts) {
                Vec3 w = Vec3::scale(v, scale);
                e.meshVerts.insert(e.meshVerts.end(), {w.x, w.y, w.z});
            }
            btIndexedMesh im;
            im.m_numTriangles = static_cast<int>(e.meshIndices.size() / 3);
            im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(e.meshIndices.data());
            im.m_triangleIndexStride = 3 * sizeof(int);
            im.m_numVertices = static_cast<int>(verts.size());
            im.m_vertexBase = reinterpret_cast<const unsigned char*>(e.meshVerts.data());
            im.m_vertexStride = 3 * sizeof(float);
            e.meshArray = std::make_unique<btTriangleIndexVertexArray>();
            e.meshArray->addIndexedMesh(im, PHY_INTEGER);
            return new btBvhTriangleMeshShape(e.meshArray.get(), true);
        }
    }
    return nullptr;
}

// Centre offsets are in the collider's own space; meshes carry theirs in their vertices.
Vec3 scaledCentre(const Collider& c, Vec3 scale) {
    if (c.shape() == Collider::Shape::Mesh) return {};
    return Vec3::scale(c.center, scale);
}

btTransform poseOf(const SceneObject& o) {
    const Transform& t = o.transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

// What a collider's shape was made from; a change means the shape must be made again.
std::vector<float> signatureOf(const Collider& c) {
    Vec3 scale = c.shape() == Collider::Shape::Controller ? Vec3::one() : c.transform().lossyScale();
    std::vector<float> s{static_cast<float>(c.shape()), c.isTrigger ? 1.f : 0.f, c.center.x, c.center.y, c.center.z,
                         scale.x, scale.y, scale.z};
    switch (c.shape()) {
        case Collider::Shape::Box: {
            Vec3 v = static_cast<const BoxCollider&>(c).size;
            s.insert(s.end(), {v.x, v.y, v.z});
            break;
        }
        case Collider::Shape::Sphere: s.push_back(static_cast<const SphereCollider&>(c).radius); break;
        case Collider::Shape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            s.insert(s.end(), {k.radius, k.height, static_cast<float>(k.direction)});
            break;
        }
        case Collider::Shape::Controller: {
            auto& k = static_cast<const CharacterController&>(c);
            s.insert(s.end(), {k.radius, k.height});
            break;
        }
        case Collider::Shape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            s.insert(s.end(), {static_cast<float>(std::hash<std::string>{}(m.primitive) & 0xffff),
                               static_cast<float>(m.vertices.size()), static_cast<float>(m.triangles.size())});
            break;
        }
    }
    return s;
}

btTransform entryPose(const PhysicsEntry& e) {
    if (e.kind == PhysicsEntry::Kind::Controller && !e.parts.empty())
        return btTransform(btQuaternion::getIdentity(), toBt(e.owner->transform().position() + e.parts[0]->center));
    return poseOf(*e.owner);
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    for (auto& m : layerMatrix_) m = ~0u;
    impl_->filter.owner = this;
    impl_->dynamics.setGravity(toBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& e : impl_->entries) {
        impl_->removeFromWorld(*e);
        for (Collider* c : e->parts) c->entry_ = nullptr;
        if (e->kind == PhysicsEntry::Kind::Body && e->body) e->body->entry_ = nullptr;
    }
    impl_->entries.clear();
}

// ---- registration ------------------------------------------------------------------------

namespace {

bool belongsInBody(const Collider& c, const Rigidbody* rb) {
    return rb && !c.isTrigger && c.shape() != Collider::Shape::Mesh && c.shape() != Collider::Shape::Controller &&
           &rb->object() == &c.object();
}

}  // namespace

void PhysicsWorld::addCollider(Collider& c) { addCollider(c, false); }
void PhysicsWorld::removeCollider(Collider& c) { removeCollider(c, false); }

void PhysicsWorld::addCollider(Collider& c, bool reshaping) {
    if (c.entry_) return;
    if (!reshaping) c.enableOrder_ = ++impl_->enableSequence;
    Rigidbody* rb = c.attachedRigidbody();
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
    e->kind = c.shape() == Collider::Shape::Controller ? PhysicsEntry::Kind::Controller
              : rb                                     ? PhysicsEntry::Kind::Kinematic
                                                       : PhysicsEntry::Kind::Static;
    Vec3 scale = c.shape() == Collider::Shape::Controller ? Vec3::one() : c.transform().lossyScale();
    btCollisionShape* raw = makeShape(c, scale, *e, world_.log());
    if (!raw) return;
    Vec3 off = scaledCentre(c, scale);
    // A controller's capsule stays upright and is placed at its centre (see controllerPose).
    if (off == Vec3::zero() || e->kind == PhysicsEntry::Kind::Controller) {
        e->shape.reset(raw);
    } else {
        auto* compound = new btCompoundShape(false, 1);
        e->childShapes.emplace_back(raw);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(off)), raw);
        e->shape.reset(compound);
    }
    e->object = std::make_unique<btCollisionObject>();
    e->object->setCollisionShape(e->shape.get());
    int flags = e->kind == PhysicsEntry::Kind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                      : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e->object->setCollisionFlags(flags);
    e->object->setActivationState(DISABLE_DEACTIVATION);
    e->parts.push_back(&c);
    e->signatures.push_back(signatureOf(c));
    e->object->setWorldTransform(entryPose(*e));
    e->object->setUserPointer(e.get());
    c.entry_ = e.get();
    impl_->addToWorld(*e);
    impl_->entries.push_back(std::move(e));
}

void PhysicsWorld::removeCollider(Collider& c, bool reshaping) {
    PhysicsEntry* e = c.entry_;
    if (!e) return;
    c.entry_ = nullptr;
    if (!reshaping) impl_->forgetPairs(c.enableOrder_);
    if (e->kind == PhysicsEntry::Kind::Body) {
        std::erase(e->parts, &c);
        if (e->body) rebuildBody(*e->body);
        return;
    }
    impl_->destroy(e);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.entry_) return;
    auto e = std::make_unique<PhysicsEntry>();
    e->kind = PhysicsEntry::Kind::Body;
    e->owner = &rb.object();
    e->body = &rb;
    PhysicsEntry* raw = e.get();
    rb.entry_ = raw;
    impl_->entries.push_back(std::move(e));
    // Solid colliders already on the object move into the body; colliders elsewhere under
    // it now go with it.
    for (Collider* c : rb.object().getComponentsInChildren<Collider>(true)) {
        if (!c->entry_ || c->entry_ == raw || c->attachedRigidbody() != &rb) continue;
        Collider& col = *c;
        removeCollider(col, true);
        if (belongsInBody(col, &rb)) {
            raw->parts.push_back(&col);
            col.entry_ = raw;
        } else {
            addCollider(col, true);
        }
    }
    rebuildBody(rb);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    PhysicsEntry* e = rb.entry_;
    if (!e) return;
    rb.entry_ = nullptr;
    std::vector<Collider*> parts = e->parts;
    for (Collider* c : parts) c->entry_ = nullptr;
    impl_->destroy(e);
    // The colliders stay, now without a moving body.
    for (Collider* c : parts)
        if (c->alive() && c->isActiveAndEnabled()) addCollider(*c, true);
}

void PhysicsWorld::rebuildBody(Rigidbody& rb) {
    PhysicsEntry& e = *rb.entry_;
    Vec3 velocity = rb.pendingVelocity_, angular{};
    btVector3 force(0, 0, 0), torque(0, 0, 0);
    bool hadBody = false;
    if (auto* old = e.rigid()) {
        velocity = fromBt(old->getLinearVelocity());
        angular = fromBt(old->getAngularVelocity());
        // Forces added since the last step still act on the remade body.
        force = old->getTotalForce();
        torque = old->getTotalTorque();
        hadBody = true;
        impl_->removeFromWorld(e);
    }
    e.object.reset();
    e.shape.reset();
    e.childShapes.clear();

    auto* compound = new btCompoundShape(true, static_cast<int>(e.parts.size()));
    e.shape.reset(compound);
    Vec3 scale = rb.transform().lossyScale();
    std::vector<Collider*> kept;
    for (Collider* c : e.parts) {
        btCollisionShape* s = makeShape(*c, scale, e, world_.log());
        if (!s) {
            c->entry_ = nullptr;
            continue;
        }
        e.childShapes.emplace_back(s);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(scaledCentre(*c, scale))), s);
        kept.push_back(c);
    }
    e.parts = kept;
    e.signatures.clear();
    for (Collider* c : kept) e.signatures.push_back(signatureOf(*c));
    // One centred convex shape goes in bare: Bullet sweeps only convex bodies against the
    // world (continuous collision), which is what keeps bullets from passing through walls.
    if (kept.size() == 1 && scaledCentre(*kept[0], scale) == Vec3::zero() && e.childShapes[0]->isConvex()) {
        compound->removeChildShapeByIndex(0);
        e.shape.reset(e.childShapes[0].release());
        e.childShapes.clear();
    }

    float mass = rb.mass > 0.f ? rb.mass : 1.f;
    btVector3 inertia(0, 0, 0);
    if (!kept.empty()) e.shape->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (mass * 0.1f);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
    info.m_startWorldTransform = poseOf(rb.object());
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&e);
    e.object = std::move(body);
    applyBodySettings(e, true);
    auto* b = e.rigid();
    if (!rb.isKinematic) {
        b->setLinearVelocity(toBt(velocity));
        b->setAngularVelocity(toBt(angular));
        b->applyCentralForce(force);
        b->applyTorque(torque);
    }
    rb.hasPendingVelocity_ = false;
    (void)hadBody;
    impl_->addToWorld(e);
}

void PhysicsWorld::applyBodySettings(PhysicsEntry& e, bool force) {
    Rigidbody& rb = *e.body;
    btRigidBody* b = e.rigid();
    float wantInvMass = rb.isKinematic ? 0.f : 1.f / (rb.mass > 0.f ? rb.mass : 1.f);
    if (!force && e.kinematicBody == rb.isKinematic && b->getLinearDamping() == dampingFor(rb.drag) &&
        std::fabs(b->getInvMass() - wantInvMass) < 1e-6f) {
        bool gravityOff = (b->getFlags() & BT_DISABLE_WORLD_GRAVITY) != 0;
        if (gravityOff == !rb.useGravity) return;
    }
    bool inWorld = !force;
    if (inWorld) impl_->removeFromWorld(e);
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
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
        // Fast small bodies (bullets, grenades) sweep instead of tunnelling through walls.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        float smallest = std::min({hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z()}) * 0.5f;
        if (smallest > 0.f) {
            b->setCcdMotionThreshold(smallest * 0.5f);
            b->setCcdSweptSphereRadius(smallest * 0.8f);
        }
    }
    b->updateInertiaTensor();
    b->setDamping(dampingFor(rb.drag), dampingFor(rb.angularDrag));
    if (rb.useGravity) b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    e.kinematicBody = rb.isKinematic;
    if (inWorld) impl_->addToWorld(e);
    // Bullet hands a body the world's gravity when it is added; take it back if unwanted.
    b->setGravity(rb.useGravity && !rb.isKinematic ? toBt(gravity_) : btVector3(0, 0, 0));
}

float PhysicsWorld::dampingFor(float drag) {
    // Damping d keeps (1 - d) of the speed per second; drag k keeps about e^-k.
    if (drag <= 0.f) return 0.f;
    return std::clamp(1.f - std::exp(-drag), 0.f, 1.f);
}

// ---- queries ----------------------------------------------------------------------------

namespace {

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
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* e = entryOf(o);
        return e && o != ignore && passes(*e, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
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

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    hit = RaycastHit{};
    if (!finite(origin) || !finite(direction)) return false;
    Vec3 dir = direction.normalized();
    if (dir == Vec3::zero() || !(maxDistance > 0.f)) return false;
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCallback cb(from, to, layerMask, hitsTriggers(triggers));
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* e = entryOf(cb.m_collisionObject);
    if (!e) return false;
    hit.collider = e->part(cb.child);
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * length;
    hit.rigidbody = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    hit.object = hit.collider ? &hit.collider->bodyObject() : nullptr;
    return hit.collider != nullptr;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    RaycastHit h;
    return raycast(origin, direction, h, maxDistance, layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    if (!(radius > 0.f) || !std::isfinite(radius) || !finite(centre)) return {};
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    btVector3 lo, hi;
    sphere.getAabb(probe.getWorldTransform(), lo, hi);
    CandidateCallback candidates(layerMask, hitsTriggers(triggers));
    impl_->broadphase.aabbTest(lo, hi, candidates);
    // Each collider of a compound is tested on its own, so a body with two colliders in
    // range is found twice, once per collider.
    std::vector<Collider*> out;
    for (btCollisionObject* o : candidates.found) {
        PhysicsEntry* e = entryOf(o);
        auto* compound = e->shape && e->shape->isCompound() ? static_cast<btCompoundShape*>(e->shape.get()) : nullptr;
        if (!compound) {
            TouchCallback touch;
            impl_->dynamics.contactPairTest(&probe, o, touch);
            if (touch.touching && e->part(0)) out.push_back(e->part(0));
            continue;
        }
        for (int i = 0; i < compound->getNumChildShapes() && i < static_cast<int>(e->parts.size()); ++i) {
            btCollisionObject piece;
            piece.setCollisionShape(compound->getChildShape(i));
            piece.setWorldTransform(o->getWorldTransform() * compound->getChildTransform(i));
            TouchCallback touch;
            impl_->dynamics.contactPairTest(&probe, &piece, touch);
            if (touch.touching) out.push_back(e->parts[static_cast<size_t>(i)]);
        }
    }
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->enableOrder() < b->enableOrder(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool PhysicsWorld::hitsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
}

// ---- settings ---------------------------------------------------------------------------

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        world_.log().error(format("Physics: layer collision {0} / {1}: layers are numbered 0 to 31", a, b));
        return;
    }
    if (collide) {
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

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    impl_->dynamics.setGravity(toBt(g));
    for (auto& e : impl_->entries)
        if (auto* b = e->rigid(); b && e->body && e->body->useGravity && !e->kinematicBody) {
            b->setGravity(toBt(g));
            b->activate(true);
        }
}

float PhysicsWorld::fixedStep() const { return world_.time().fixedDeltaTime(); }

void PhysicsWorld::onSceneLoaded() {
    auto& content = world_.content();
    nlohmann::json step = content.setting("physics.fixedStep", nullptr);
    if (!step.is_null()) {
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
        for (auto& m : layerMatrix_) m = ~0u;
        auto layerOfJson = [&](const nlohmann::json& v) {
            if (v.is_number_integer()) return v.get<int>() >= 0 && v.get<int>() < 32 ? v.get<int>() : -1;
            return v.is_string() ? content.layerIndex(v.get<std::string>()) : -1;
        };
        bool ok = ignore.is_array();
        for (size_t i = 0; ok && i < ignore.size(); ++i) {
            const nlohmann::json& pair = ignore[i];
            int a = pair.is_array() && pair.size() == 2 ? layerOfJson(pair[0]) : -1;
            int b = pair.is_array() && pair.size() == 2 ? layerOfJson(pair[1]) : -1;
            if (a < 0 || b < 0) {
                world_.log().error("settings.json: physics.ignoreCollisions[" + std::to_string(i) +
                                   "]: expected two layer names or numbers 0-31, got " + pair.dump());
                continue;
            }
            setLayerCollision(a, b, false);
        }
        if (!ok)
            world_.log().error("settings.json: physics.ignoreCollisions: expected a list of layer pairs, got " +
                               ignore.dump());
    }
    nlohmann::json g = content.setting("physics.gravity", nullptr);
    if (!g.is_null()) {
        if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number())
            setGravity({g[0].get<float>(), g[1].get<float>(), g[2].get<float>()});
        else world_.log().error("settings.json: physics.gravity: expected [x, y, z], got " + g.dump());
    }
}

// ---- stepping ---------------------------------------------------------------------------

void PhysicsWorld::onPhase(FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    stepsLastFrame_ = 0;
    float dt = fixedStep();
    if (!(dt > 0.f)) return;
    accumulator_ += world_.time().deltaTime();
    // A frame is at most Time::kMaxStep long, so this bounds the work of a slow frame.
    int budget = static_cast<int>(std::ceil(Time::kMaxStep / dt)) + 1;
    while (accumulator_ + 1e-6 >= dt && stepsLastFrame_ < budget) {
        accumulator_ -= dt;
        ++stepsLastFrame_;
        fixedStepOnce(dt);
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    if (stepsLastFrame_ == budget) accumulator_ = 0.0;
}

void PhysicsWorld::syncToBullet() {
    // Shapes whose fields or scale code changed since they were made are made again,
    // keeping their contacts.
    std::vector<Collider*> changed;
    for (auto& ep : impl_->entries)
        for (size_t i = 0; i < ep->parts.size() && i < ep->signatures.size(); ++i)
            if (signatureOf(*ep->parts[i]) != ep->signatures[i]) changed.push_back(ep->parts[i]);
    for (Collider* c : changed) {
        if (!c->entry_) continue;
        removeCollider(*c, true);
        addCollider(*c, true);
    }
    for (auto& ep : impl_->entries) {
        PhysicsEntry& e = *ep;
        if (!e.object || !e.owner) continue;
        // An object put at a position that is not a number stays where physics had it.
        if (!finite(e.owner->transform().position())) continue;
        if (e.kind == PhysicsEntry::Kind::Body) {
            applyBodySettings(e, false);
            btRigidBody* b = e.rigid();
            if (e.kinematicBody) {
                b->setWorldTransform(poseOf(*e.owner));
            } else {
                // Code may have moved a dynamic body's object between steps; follow it.
                btTransform want = poseOf(*e.owner);
                const btTransform& have = b->getWorldTransform();
                if ((want.getOrigin() - have.getOrigin()).length2() > 1e-8f ||
                    std::fabs(std::fabs(want.getRotation().dot(have.getRotation())) - 1.f) > 1e-6f) {
                    b->setWorldTransform(want);
                    b->setInterpolationWorldTransform(want);
                    b->activate(true);
                }
            }
        } else {
            e.object->setWorldTransform(entryPose(e));
        }
    }
}

void PhysicsWorld::fixedStepOnce(float dt) {
    syncToBullet();
    for (auto& ep : impl_->entries)
        if (auto* b = ep->rigid()) ep->velocityBeforeStep = fromBt(b->getLinearVelocity());
    impl_->dynamics.stepSimulation(dt, 0, dt);
    // Dynamic bodies write their pose back.
    for (auto& ep : impl_->entries) {
        PhysicsEntry& e = *ep;
        if (e.kind != PhysicsEntry::Kind::Body || e.kinematicBody || !e.owner) continue;
        const btTransform& t = e.rigid()->getWorldTransform();
        e.owner->transform().setPositionAndRotation(fromBt(t.getOrigin()), fromBt(t.getRotation()));
    }
    deliverContacts();
}

namespace {

// Velocities as they were before the step: the solver has already stopped bodies that hit.
Vec3 velocityOf(const PhysicsEntry* e) {
    if (!e) return {};
    if (e->rigid()) return e->velocityBeforeStep;
    if (e->kind == PhysicsEntry::Kind::Controller && !e->parts.empty())
        return static_cast<CharacterController*>(e->parts[0])->velocity();
    return {};
}

// The objects whose components hear about a contact of `c`: its own object and the
// object of its body, when that is another one.
std::vector<Ref<SceneObject>> listeners(Collider& c) {
    std::vector<Ref<SceneObject>> out{&c.object()};
    if (SceneObject& b = c.bodyObject(); &b != &c.object()) out.emplace_back(&b);
    return out;
}

template <class Fn>
void notify(const std::vector<Ref<SceneObject>>& objects, Fn fn) {
    for (auto& ref : objects) {
        SceneObject* o = ref.get();
        if (!o) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components()) comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* c = cr.get();
            if (c && c->isActiveAndEnabled()) fn(*c);
        }
    }
}

}  // namespace

void PhysicsWorld::deliverContacts() {
    struct Current {
        Collider* a;
        Collider* b;
        bool trigger;
        std::vector<ContactPoint> points;  // as seen by a: on b's surface, normals from b towards a
        Vec3 relativeVelocity;             // b's minus a's
        std::vector<Vec3> pointsOnA;
    };
    std::map<std::pair<uint64_t, uint64_t>, Current> now;
    int manifolds = impl_->dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = impl_->dispatcher.getManifoldByIndexInternal(m);
        auto* e0 = entryOf(pm->getBody0());
        auto* e1 = entryOf(pm->getBody1());
        if (!e0 || !e1) continue;
        for (int p = 0; p < pm->getNumContacts(); ++p) {
            const btManifoldPoint& pt = pm->getContactPoint(p);
            // A fast body's predictive contact is still apart when the solver stops the body
            // on it; the impulse says the two met (a bullet deflected by a zombie hit it).
            if (pt.getDistance() > kTouching && !(pt.getAppliedImpulse() > 0.f)) continue;
            Collider* c0 = e0->part(pt.m_index0);
            Collider* c1 = e1->part(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool swap = c0->enableOrder() > c1->enableOrder();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            auto key = std::make_pair(a->enableOrder(), b->enableOrder());
            auto [it, fresh] = now.try_emplace(key, Current{a, b, a->isTrigger || b->isTrigger, {}, {}, {}});
            if (fresh) it->second.relativeVelocity = velocityOf(swap ? e0 : e1) - velocityOf(swap ? e1 : e0);
            if (it->second.points.size() < 4) {
                // Bullet's normal points from body 1 towards body 0.
                Vec3 n = fromBt(pt.m_normalWorldOnB);
                Vec3 on0 = fromBt(pt.getPositionWorldOnA()), on1 = fromBt(pt.getPositionWorldOnB());
                it->second.points.push_back({swap ? on0 : on1, swap ? -n : n, pt.getDistance()});
                it->second.pointsOnA.push_back(swap ? on1 : on0);
            }
        }
    }

    struct Event {
        enum Kind { Enter, Exit, Collide } kind;
        Ref<Collider> a, b;
        std::vector<ContactPoint> points;
        Vec3 relativeVelocity;
        std::vector<Vec3> pointsOnA;
    };
    std::vector<Event> events;
    for (auto it = impl_->touching.begin(); it != impl_->touching.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.trigger) events.push_back({Event::Exit, it->second.a, it->second.b, {}, {}, {}});
        it = impl_->touching.erase(it);
    }
    for (auto& [key, cur] : now) {
        if (impl_->touching.count(key)) continue;
        impl_->touching[key] = {cur.a, cur.b, cur.trigger};
        events.push_back({cur.trigger ? Event::Enter : Event::Collide, cur.a, cur.b, cur.points, cur.relativeVelocity,
                          cur.pointsOnA});
    }

    for (auto& ev : events) {
        Collider* a = ev.a.get();
        Collider* b = ev.b.get();
        if (!a || !b) continue;
        auto toA = listeners(*a);
        auto toB = listeners(*b);
        if (ev.kind == Event::Enter || ev.kind == Event::Exit) {
            bool enter = ev.kind == Event::Enter;
            notify(toA, [&](Component& c) {
                if (Collider* other = ev.b.get()) enter ? c.onTriggerEnter(*other) : c.onTriggerExit(*other);
            });
            notify(toB, [&](Component& c) {
                if (Collider* other = ev.a.get()) enter ? c.onTriggerEnter(*other) : c.onTriggerExit(*other);
            });
            continue;
        }
        Collision forA{b, b->attachedRigidbody(), &b->bodyObject(), ev.points, ev.relativeVelocity};
        Collision forB{a, a->attachedRigidbody(), &a->bodyObject(), {}, -ev.relativeVelocity};
        for (size_t i = 0; i < ev.points.size(); ++i) {
            // The same contact seen from b: the point on a's surface, the normal reversed.
            forB.contacts.push_back({ev.pointsOnA[i], -ev.points[i].normal, ev.points[i].separation});
        }
        notify(toA, [&](Component& c) {
            if (ev.b.get()) c.onCollisionEnter(forA);
        });
        notify(toB, [&](Component& c) {
            if (ev.a.get()) c.onCollisionEnter(forB);
        });
    }
}

// ---- bodies -----------------------------------------------------------------------------

Vec3 PhysicsWorld::bodyVelocity(const Rigidbody& rb) const {
    if (rb.entry_ && rb.entry_->rigid()) return fromBt(rb.entry_->rigid()->getLinearVelocity());
    return rb.pendingVelocity_;
}

void PhysicsWorld::setBodyVelocity(Rigidbody& rb, Vec3 v, bool angular) {
    btRigidBody* b = rb.entry_ ? rb.entry_->rigid() : nullptr;
    if (!b) return;
    if (!finite(v)) {
        world_.log().error(format("Rigidbody on '{0}': a velocity that is not a number was ignored", rb.object().path()));
        return;
    }
    if (rb.isKinematic) return;
    if (angular) b->setAngularVelocity(toBt(v));
    else b->setLinearVelocity(toBt(v));
    b->activate(true);
}

Vec3 PhysicsWorld::bodyAngularVelocity(const Rigidbody& rb) const {
    if (rb.entry_ && rb.entry_->rigid()) return fromBt(rb.entry_->rigid()->getAngularVelocity());
    return {};
}

void PhysicsWorld::applyForce(Rigidbody& rb, Vec3 f, ForceMode mode) {
    btRigidBody* b = rb.entry_ ? rb.entry_->rigid() : nullptr;
    if (!b) return;
    // One bad push would make the body's pose not-a-number for good.
    if (!finite(f)) {
        world_.log().error(format("Rigidbody on '{0}': a force that is not a number was ignored", rb.object().path()));
        return;
    }
    // Fields changed from code since the last step (mass, kinematic) count from now on.
    applyBodySettings(*rb.entry_, false);
    if (rb.isKinematic) return;
    float mass = rb.mass > 0.f ? rb.mass : 1.f;
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(toBt(f)); break;
        case ForceMode::Acceleration: b->applyCentralForce(toBt(f * mass)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(toBt(f)); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + toBt(f)); break;
    }
    b->activate(true);
}

Vec3 PhysicsWorld::explosionPush(Vec3 bodyPosition, float strength, Vec3 centre, float radius, float upwardsModifier) {
    float dist = Vec3::distance(bodyPosition, centre);
    float falloff = radius > 0.f ? 1.f - dist / radius : 1.f;
    if (falloff <= 0.f) return {};
    Vec3 apparent = centre - Vec3::up() * upwardsModifier;
    Vec3 dir = (bodyPosition - apparent).normalized();
    if (dir == Vec3::zero()) dir = Vec3::up();
    return dir * (strength * falloff);
}

void PhysicsWorld::applyExplosion(Rigidbody& rb, float strength, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    btRigidBody* b = rb.entry_ ? rb.entry_->rigid() : nullptr;
    if (!b || rb.isKinematic) return;
    Vec3 push = explosionPush(fromBt(b->getCenterOfMassPosition()), strength, centre, radius, upwardsModifier);
    if (push == Vec3::zero()) return;
    applyForce(rb, push, mode);
}

// ---- character controllers ----------------------------------------------------------------

namespace {

// What stops a controller: solid colliders on layers it collides with, not its own.
bool blocksController(const btCollisionObject* self, const btCollisionObject* o, const PhysicsWorld& pw) {
    if (o == self) return false;
    auto* e = entryOf(o);
    auto* me = entryOf(self);
    if (!e || e->trigger) return false;
    if (me && !pw.layersCollide(layerOf(*me), layerOf(*e))) return false;
    // Colliders of the controller's own object (and its children) do not stop it.
    if (me && e->owner && me->owner && e->owner->isChildOf(me->owner)) return false;
    return e->owner != (me ? me->owner : nullptr);
}

// Sums the pushes that take a controller's capsule out of what it overlaps.
struct OverlapPush : btCollisionWorld::ContactResultCallback {
    OverlapPush(const btCollisionObject* self, const PhysicsWorld& pw) : self(self), pw(pw) {}
    const btCollisionObject* self;
    const PhysicsWorld& pw;
    btVector3 push{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocksController(self, static_cast<btCollisionObject*>(proxy->m_clientObject), pw);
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
    SweepCallback(const btCollisionObject* self, const btVector3& from, const btVector3& to, const PhysicsWorld& pw)
        : ClosestConvexResultCallback(from, to), self(self), motion((to - from).normalized()), pw(pw) {}
    const btCollisionObject* self;
    btVector3 motion;
    const PhysicsWorld& pw;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocksController(self, static_cast<btCollisionObject*>(proxy->m_clientObject), pw);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we already move away from or along do not stop the sweep.
        if (n.dot(motion) > -1e-4f) return btScalar(1);
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

}  // namespace

PhysicsWorld::SweepResult PhysicsWorld::sweepController(const CharacterController& cc, Vec3 from, Vec3 delta) {
    SweepResult out;
    out.travelled = delta;
    float len = delta.length();
    if (len < 1e-6f || !cc.entry_) return out;
    auto* shape = static_cast<btConvexShape*>(cc.entry_->shape.get());
    btTransform a(btQuaternion::getIdentity(), toBt(from));
    btTransform b(btQuaternion::getIdentity(), toBt(from + delta));
    SweepCallback cb(cc.entry_->object.get(), a.getOrigin(), b.getOrigin(), *this);
    impl_->dynamics.convexSweepTest(shape, a, b, cb, 0.f);
    if (!cb.hasHit()) return out;
    out.hit = true;
    out.normal = fromBt(cb.m_hitNormalWorld).normalized();
    float travel = std::max(0.f, cb.m_closestHitFraction * len - cc.skinWidth);
    out.travelled = delta / len * travel;
    return out;
}

Vec3 PhysicsWorld::moveController(CharacterController& cc, Vec3 motion) {
    SceneObject& o = cc.object();
    Vec3 start = o.transform().position();
    if (!finite(motion) || !finite(start)) return {};
    if (!cc.entry_) {
        o.transform().setPosition(start + motion);
        return motion;
    }
    Vec3 centre = start + cc.center;
    cc.entry_->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    // Something moved into the capsule (a door, a pushed crate, a spawn inside a wall):
    // step out of it first, or every sweep would start stuck.
    for (int i = 0; i < 3; ++i) {
        OverlapPush out(cc.entry_->object.get(), *this);
        impl_->dynamics.contactTest(cc.entry_->object.get(), out);
        if (out.push.length2() < 1e-8f) break;
        centre += fromBt(out.push);
        cc.entry_->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    }
    float walkable = std::cos(std::clamp(cc.slopeLimit, 0.f, 90.f) * Quat::kDegToRad);
    Vec3 horizontal{motion.x, 0.f, motion.z};
    float down = motion.y < 0.f ? -motion.y : 0.f;
    float up = motion.y > 0.f ? motion.y : 0.f;

    // Horizontal slide from `p`: along walls, up walkable slopes, never up steep ones.
    auto slide = [&](Vec3 p, Vec3 move) {
        for (int i = 0; i < 4 && move.sqrLength() > 1e-10f; ++i) {
            SweepResult s = sweepController(cc, p, move);
            p += s.travelled;
            if (!s.hit) break;
            Vec3 rest = move - s.travelled;
            Vec3 n = s.normal;
            if (n.y < walkable) {
                // A wall or a steep slope: only its sideways part guides us.
                n = Vec3{n.x, 0.f, n.z}.normalized();
                if (n == Vec3::zero()) break;
                rest = rest - n * Vec3::dot(rest, n);
                rest.y = 0.f;
            } else {
                rest = rest - n * Vec3::dot(rest, n);
            }
            move = rest;
        }
        return p;
    };
    // Downward settle by `distance`, reaching `reach` further for ground to stand on: ground
    // within reach is landed on, and with none there only `distance` is gone (the reach
    // finds the ground; it does not pull an airborne controller down faster). Returns the
    // new point; sets `ground` to the normal found, if any.
    auto settle = [&](Vec3 p, float distance, float reach, Vec3& ground, bool& found) {
        SweepResult s = sweepController(cc, p, {0.f, -(distance + reach), 0.f});
        found = s.hit;
        ground = s.normal;
        return s.hit ? p + s.travelled : p - Vec3{0.f, distance, 0.f};
    };

    bool moving = horizontal.sqrLength() > 1e-10f;
    float probe = cc.skinWidth * 2.f + 1e-3f;
    // Walking on, a controller that stood on the ground follows it down slopes and steps
    // as far as it would climb them.
    float reach = probe + (cc.grounded_ && moving && up <= 0.f ? cc.stepOffset : 0.f);
    Vec3 best = centre;
    bool grounded = false;
    bool done = false;
    // Rising (a jump) is not stepping: the step up would be taken back by the step down.
    if (moving && cc.stepOffset > 0.f && up <= 0.f) {
        // Try with a step up first: rise, slide, come down again.
        SweepResult rise = sweepController(cc, centre, {0.f, cc.stepOffset, 0.f});
        Vec3 p = centre + rise.travelled;
        p = slide(p, horizontal);
        Vec3 ground;
        bool found = false;
        Vec3 landed = settle(p, rise.travelled.y + down, reach, ground, found);
        // Landing higher than we started on ground too steep to stand on is climbing it.
        bool steep = found && ground.y < walkable && landed.y > centre.y + 1e-3f;
        if (!steep) {
            best = landed;
            grounded = found && ground.y > 0.f && (landed.y <= p.y);
            if (up > 0.f) grounded = false;
            done = true;
        }
    }
    if (!done) {
        Vec3 p = centre;
        if (up > 0.f) p += sweepController(cc, p, {0.f, up, 0.f}).travelled;
        p = slide(p, horizontal);
        Vec3 ground;
        bool found = false;
        best = settle(p, down, reach, ground, found);
        grounded = found && ground.y > 0.f && up <= 0.f;
    }
    // The probe below only finds the ground; it does not pull the controller down to it
    // when the motion did not ask to go down.
    if (down <= 0.f && best.y < centre.y && !(moving && cc.stepOffset > 0.f && up <= 0.f)) best.y = centre.y;

    Vec3 end = best - cc.center;
    o.transform().setPosition(end);
    cc.entry_->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(best)));
    cc.grounded_ = grounded;
    float dt = world_.time().deltaTime();
    Vec3 moved = end - start;
    cc.velocity_ = dt > 0.f ? moved / dt : Vec3{};
    return moved;
}

}  // namespace lw

LW_REGISTER_SERVICE(Physics, 100, [](lw::World& w) { w.addService(std::make_unique<lw::PhysicsWorld>(w)); });
