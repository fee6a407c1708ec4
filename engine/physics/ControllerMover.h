#pragma once

// Engine-internal: how a character controller's capsule moves through the world. Only
// the physics sources include this.

#include <optional>

#include "engine/core/Vec3.h"

namespace lw {

class CharacterController;
class LayerMatrix;
class PhysicsScene;
class Time;

// Moves a controller's upright capsule by sweeping it through the solid colliders it
// collides with: out of anything that moved into it, then along the ground, sliding along
// walls, up steps no higher than its step offset and slopes no steeper than its limit,
// and down onto the ground below.
class ControllerMover {
public:
    ControllerMover(PhysicsScene& scene, const LayerMatrix& layers, const Time& time)
        : scene_(scene), layers_(layers), time_(time) {}

    // Moves by `motion` (world space) at once; returns the displacement achieved.
    Vec3 move(CharacterController& cc, Vec3 motion);

private:
    struct Sweep {
        bool hit = false;
        Vec3 normal;
        Vec3 travelled;
    };
    // What one move asks for, worked out before the capsule goes anywhere.
    struct Plan {
        const CharacterController& cc;
        float walkable;   // the least upward normal of ground it can stand on
        Vec3 horizontal;  // the motion along the ground
        float up;         // the motion's rise, if it rises (a jump)
        float down;       // the motion's fall, if it falls
        bool moving;      // along the ground
        bool mayStepUp;   // moving along the ground, not rising, with a step offset
        float reach;      // how far below the end to look for ground to stand on
    };
    struct Ground {
        Vec3 point;  // where the capsule's centre comes to rest
        bool found = false;
        Vec3 normal;
    };
    struct Landing {
        Vec3 centre;
        bool grounded = false;
    };

    Plan planFor(const CharacterController& cc, Vec3 motion) const;
    Vec3 stepOutOfOverlaps(CharacterController& cc, Vec3 centre);
    std::optional<Landing> walkWithStepUp(const Plan& plan, Vec3 centre);
    Landing walk(const Plan& plan, Vec3 centre);
    Vec3 slide(const Plan& plan, Vec3 from, Vec3 motion);
    Ground settle(const Plan& plan, Vec3 from, float distance);
    Vec3 finish(CharacterController& cc, Vec3 start, const Landing& landing);
    Sweep sweep(const CharacterController& cc, Vec3 from, Vec3 delta);

    PhysicsScene& scene_;
    const LayerMatrix& layers_;
    const Time& time_;
};

}  // namespace lw
