#pragma once

#include "engine/core/Vec2.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace lw {

// Hears every raw event fed to Input, in the order fed, before it is applied: a session
// recorder writes them down so that the same feed can be played again.
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void onKey(KeyCode k, bool down) = 0;
    virtual void onMouseButton(int button, bool down) = 0;
    virtual void onMouseMotion(Vec2 delta) = 0;
    virtual void onMousePosition(Vec2 pos) = 0;
    virtual void onTouch(int id, TouchPhase phase, Vec2 pos) = 0;
    virtual void onPadButton(GamepadButton b, bool down) = 0;
    virtual void onPadAxis(GamepadAxis a, float value) = 0;
    virtual void onPadConnected(bool connected) = 0;
};

}  // namespace lw
