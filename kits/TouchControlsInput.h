#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "kits/FirstPersonInput.h"

namespace lw {

// The input state as the on-screen controls see it: the controller reads it, and the
// joystick, touch zone and buttons write it through these setters, each of which only
// stores its value. The game's input state is one; the kit knows nothing of what else it holds.
class TouchControlsInput : public FirstPersonInput {
public:
    virtual void MoveInput(Vec2 newMoveDirection) = 0;
    virtual void LookInput(Vec2 newLookDirection) = 0;
    virtual void JumpInput(bool newJumpState) = 0;
    virtual void SprintInput(bool newSprintState) = 0;
    virtual void ShootInput(bool newShootState) = 0;
    virtual void ReloadInput(bool newReloadState) = 0;

    // The control's input state: the one it names, or else the first of the scene (a level
    // has one, on the player), found once and kept. Null when the scene has none.
    static TouchControlsInput* of(Ref<TouchControlsInput>& named, const Component& control);
};

}  // namespace lw
