#pragma once

#include "engine/core/Vec2.h"

namespace lw {

// What an input action reports to its listeners: a 2D value for stick-like actions
// (move, look) and a pressed state for buttons (jump, sprint). A button's vector is (1, 0)
// while it is held; a 2D action counts as pressed while its value is not zero.
struct InputValue {
    Vec2 vector{};
    bool pressed = false;

    Vec2 readVector2() const { return vector; }
    bool isPressed() const { return pressed; }
};

}  // namespace lw
