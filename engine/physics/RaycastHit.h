#pragma once

#include "engine/core/Vec3.h"

namespace lw {

class Collider;
class Rigidbody;
class SceneObject;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0.f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, or null
    // The body's object if there is a body, otherwise the collider's object.
    SceneObject* object = nullptr;
};

}  // namespace lw
