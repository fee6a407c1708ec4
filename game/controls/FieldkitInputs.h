#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/input/InputActionListener.h"
#include "kits/TouchControlsInput.h"

namespace lw {

class RectElement;
class SceneObject;

// The one input state of a level, on the player's object: what the player asks for this
// frame (move, look, jump, sprint) and whether the touch controls are in use. In desktop
// mode the player input's actions write it; in mobile mode the on-screen controls do, and
// a finger dragged over the touch-look area turns the view. The first-person controller
// reads it as its FirstPersonInput; the on-screen controls write it as a TouchControlsInput.
class FieldkitInputs : public TouchControlsInput, public InputActionListener {
public:
    // Character Input Values
    Vec2 move{};
    Vec2 look{};  // per-frame delta: +x turns right, +y tilts the view down
    bool jump = false;
    bool sprint = false;
    // Movement Settings
    bool analogMovement = false;
    // Mouse Cursor Settings
    bool cursorLocked = true;
    bool cursorInputForLook = true;
    // Combat Input
    bool shoot = false;
    bool reload = false;
    // Mobile Controls
    bool useMobileControls = false;
    Ref<SceneObject> mobileUI;
    Ref<Component> virtualJoystick;  // used only when it is an IVirtualJoystick
    Ref<RectElement> touchLookArea;
    float mobileLookSensitivity = 0.2f;
    // Mobile Movement
    float mobileMoveMultiplier = 1.5f;

    // Action callbacks of the player input.
    void OnMove(const InputValue& value);
    void OnLook(const InputValue& value);
    void OnJump(const InputValue& value);
    void OnSprint(const InputValue& value);
    void onInputAction(std::string_view action, const InputValue& value) override;

    // Entry points for on-screen controls bound in the scene.
    void MoveInput(Vec2 newMoveDirection) override { move = newMoveDirection; }
    void LookInput(Vec2 newLookDirection) override { look = newLookDirection; }
    void JumpInput(bool newJumpState) override { jump = newJumpState; }
    void SprintInput(bool newSprintState) override { sprint = newSprintState; }
    void ShootInput(bool newShootState) override { shoot = newShootState; }
    void ReloadInput(bool newReloadState) override { reload = newReloadState; }

    void ToggleMobileControls(bool enabled);
    // Puts the cursor back the way play wants it (locked to the view on a desktop, free with
    // the touch controls): on a focus event, and as a card over play closes.
    void ApplyCursorState();

    FirstPersonInputState firstPersonInput() const override {
        return {move, look, jump, sprint, analogMovement, useMobileControls};
    }
    void dropJump() override { jump = false; }

    void onCreate() override;
    void onUpdate() override;
    void onFocus(bool hasFocus) override;

private:
    void SetCursorState(bool newState);
    void applyDesktopCursor() { SetCursorState(cursorLocked); }
    void freeCursor();
    void touchLook();

    bool _lastMobileUIState = false;
    Vec2 _lastTouchPos{};
    bool _trackingLook = false;
};

}  // namespace lw
