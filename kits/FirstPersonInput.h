#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

namespace lw {

// What the player asks of the first-person controller this frame.
struct FirstPersonInputState {
    Vec2 move{};
    Vec2 look{};  // +x turns right, +y tilts the view down
    bool jump = false;
    bool sprint = false;
    bool analogMovement = false;  // the move's length scales the speed
    // Look comes from fingers (the touch controls), which always give deltas; otherwise a
    // gamepad stick may give a rate.
    bool touchControls = false;
};

// The input state the first-person controller reads, a component on the controller's own
// object. The game's input state is one; the kit knows nothing of where the values come from.
class FirstPersonInput : public Component {
public:
    virtual FirstPersonInputState firstPersonInput() const = 0;
    // A jump pressed in the air is not kept for the landing.
    virtual void dropJump() = 0;
};

}  // namespace lw
