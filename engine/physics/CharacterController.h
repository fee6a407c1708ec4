#pragma once

#include "engine/physics/Collider.h"

namespace lw {

// An upright capsule moved by code: move() sweeps it through the level, sliding along
// what it touches, stepping up ledges no higher than stepOffset and refusing slopes
// steeper than slopeLimit. Physics does not push it; to everything else it is a solid
// collider (it sets off triggers and stops bodies).
class CharacterController : public Collider {
public:
    CharacterController() { center = {0.f, 1.f, 0.f}; }
    ~CharacterController() override;

    float radius = 0.5f;
    float height = 2.f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.f;  // degrees from level
    float skinWidth = 0.02f;

    // Moves by `motion` (world space) at once; returns the displacement achieved.
    Vec3 move(Vec3 motion);
    // Touching walkable ground below after the last move.
    bool isGrounded() const { return grounded_; }
    // Displacement of the last move over the frame's delta time.
    Vec3 velocity() const { return velocity_; }

    Shape shape() const override { return Shape::Controller; }
    void localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;

private:
    friend class ControllerMover;
    bool grounded_ = false;
    Vec3 velocity_{};
};

}  // namespace lw
