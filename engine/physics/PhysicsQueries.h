#pragma once

// Engine-internal: rays and overlaps asked of the Bullet world. Only the physics sources
// include this.

#include <vector>

#include "engine/core/Vec3.h"
#include "engine/physics/RaycastHit.h"

namespace lw {

class Collider;
class PhysicsScene;

// Rays and overlap tests against the colliders in the world. `triggers` says whether
// trigger colliders are seen; the layer mask has a bit for each layer seen.
class PhysicsQueries {
public:
    explicit PhysicsQueries(PhysicsScene& scene) : scene_(scene) {}

    // Closest hit along the ray. `direction` need not be normalised.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask, bool triggers);
    // Every collider touching the sphere, in the order the colliders were enabled.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, int layerMask, bool triggers);

private:
    PhysicsScene& scene_;
};

}  // namespace lw
