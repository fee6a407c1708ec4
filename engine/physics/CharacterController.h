#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace lw {

struct PhysicsEntry;

// An upright capsule moved by code: move() sweeps it through the level, sliding along
// what it touches, stepping up ledges lower than stepOffset and refusing slopes steeper
// than slopeLimit. It is not pushed by physics; it is a solid for everything else.
class CharacterController : public Component {
public:
    ~CharacterController() override;

    float radius = 0.5f;
    float height = 2.f;
    Vec3 center{0.f, 1.f, 0.f};
    float stepOffset = 0.3f;
    float slopeLimit = 45.f;  // degrees
    float skinWidth = 0.02f;

    // Moves by `motion` (world space) at once; returns what was actually moved.
    Vec3 move(Vec3 motion);
    bool isGrounded() const { return grounded_; }
    // Velocity of the last move (actual displacement over the frame's delta time).
    Vec3 velocity() const { return velocity_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsEntry* entry_ = nullptr;
    bool grounded_ = false;
    Vec3 velocity_{};
};

}  // namespace lw
