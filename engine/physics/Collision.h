#pragma once

#include <vector>

#include "engine/core/Vec3.h"

namespace lw {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point;          // world space
    Vec3 normal;         // from the other collider towards the receiver
    float separation = 0.f;  // negative when the shapes overlap
};

// A new contact between two solid colliders, as seen by one of the two sides.
struct Collision {
    Collider* collider = nullptr;    // the other side's collider
    Rigidbody* rigidbody = nullptr;  // its attached body, or null
    // The object that owns the other collider's body, if it has one, otherwise the
    // collider's own object.
    SceneObject* object = nullptr;
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity;  // the other side's velocity minus the receiver's, at contact
};

}  // namespace lw
