#pragma once

#include "engine/core/Vec2.h"

namespace lw {

// A custom on-screen joystick the input state polls in mobile mode.
class IVirtualJoystick {
public:
    virtual ~IVirtualJoystick() = default;
    // The joystick's current deflection.
    virtual Vec2 Value() const = 0;
};

}  // namespace lw
