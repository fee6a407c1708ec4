#pragma once

// Engine-internal: Bullet shapes made from colliders. Only the physics sources include
// this (it pulls in Bullet).

#include <array>

#include "engine/core/Vec3.h"

class btCollisionShape;

namespace lw {

class Collider;
class Log;
struct PhysicsEntry;

namespace bullet {

// A collider's shape at the given scale, without its centre offset; a mesh's triangles
// are kept in `e`. Returns null (after saying why) when the collider cannot make a shape.
btCollisionShape* makeShape(Collider& c, Vec3 scale, PhysicsEntry& e, Log& log);

// The shape's offset in its object: the collider's centre, scaled. Meshes carry theirs in
// their vertices.
Vec3 scaledCentre(const Collider& c, Vec3 scale);

// What a collider's shape was made from; a change means the shape must be made again.
// Every collider's is compared before every fixed step, so it lives on the stack.
struct ShapeSignature {
    std::array<float, 11> values{};
    bool operator==(const ShapeSignature&) const = default;
};
ShapeSignature signatureOf(const Collider& c);

}  // namespace bullet
}  // namespace lw
