#pragma once

// Engine-internal: what the physics service keeps for each collision object. Only the
// physics sources include this (it pulls in Bullet).

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vec3.h"
#include "engine/physics/BulletShapes.h"
#include "engine/physics/Collider.h"

namespace lw {

class Collider;
class Rigidbody;
class SceneObject;

struct PhysicsEntry {
    enum class Kind {
        Static,      // a collider with no body: level geometry (moved only by code)
        Kinematic,   // a collider that goes with a body elsewhere, or a trigger on a body
        Controller,  // a character controller's capsule
        Body,        // a rigid body and the solid colliders on its object
    };
    Kind kind = Kind::Static;
    SceneObject* owner = nullptr;       // whose transform places the object
    Rigidbody* body = nullptr;          // Body: the component; others: the attached body, if any
    std::vector<Collider*> parts;       // the colliders, in child-shape order
    std::vector<bullet::ShapeSignature> signatures;  // what each part's shape was made from
    bool trigger = false;
    bool kinematicBody = false;         // Body whose rigid body is kinematic right now
    int filedLayer = -1;                // the layer its broadphase group and mask were made for
    Vec3 velocityBeforeStep;

    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> meshVerts;
    std::vector<int> meshIndices;

    btRigidBody* rigid() const { return kind == Kind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
    Collider* part(int childIndex) const {
        if (parts.empty()) return nullptr;
        if (parts.size() == 1 || childIndex < 0 || childIndex >= static_cast<int>(parts.size())) return parts[0];
        return parts[static_cast<size_t>(childIndex)];
    }
};

// Contact points further apart than this do not count as touching.
inline constexpr float kTouching = 0.005f;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline PhysicsEntry* entryOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsEntry*>(o->getUserPointer()) : nullptr;
}

inline int layerOf(const PhysicsEntry& e) { return e.owner ? e.owner->layer() : 0; }

inline btTransform poseOf(const SceneObject& o) {
    const Transform& t = o.transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

// Where the entry's Bullet object stands: its object's pose, or for a controller its
// upright capsule at the controller's centre.
inline btTransform entryPose(const PhysicsEntry& e) {
    if (e.kind == PhysicsEntry::Kind::Controller && !e.parts.empty())
        return btTransform(btQuaternion::getIdentity(), toBt(e.owner->transform().position() + e.parts[0]->center));
    return poseOf(*e.owner);
}

}  // namespace lw
