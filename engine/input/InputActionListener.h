#pragma once

#include <string_view>

#include "engine/input/InputValue.h"

namespace lw {

// A component beside a PlayerInput that wants its actions. The player input calls it
// when an action is pressed, when its value changes and when it is released (then with a
// zero value), in the order the actions are listed in the bindings file.
class InputActionListener {
public:
    virtual ~InputActionListener() = default;
    // `action` is the action's name as the bindings file gives it ("move", "look", ...).
    virtual void onInputAction(std::string_view action, const InputValue& value) = 0;
};

}  // namespace lw
