/*
 * Gathers movement, look and button state from either the desktop actions or the touch controls
 * into one set of fields. useMobileControls picks the source: action callbacks for move and look
 * are ignored while it is on, and onUpdate then polls the joystick and the first touch instead.
 * onUpdate also keeps the touch UI in line with the mode and compares it with the previous
 * frame's, so the cursor changes only on a switch. A direct write to useMobileControls therefore
 * takes full effect on the next update.
 */
#include "game/controls/FieldkitInputs.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectElement.h"
#include "engine/ui/UiSystem.h"
#include "game/controls/IVirtualJoystick.h"

namespace lw {

void FieldkitInputs::onCreate() {
    // `lastwave --mobile` plays the level with the touch controls whatever the scene says.
    if (world().config().mobile) useMobileControls = true;
}

void FieldkitInputs::OnMove(const InputValue& value) {
    if (useMobileControls) return;  // the joystick owns movement on a phone
    move = value.readVector2();
}

void FieldkitInputs::OnLook(const InputValue& value) {
    // In mobile mode look belongs to the touch area, and a mouse action must not overwrite it.
    if (!cursorInputForLook || useMobileControls) return;
    look = value.readVector2();
}

// Jump and sprint have no mode check, so their actions work alongside the touch controls.
void FieldkitInputs::OnJump(const InputValue& value) { jump = value.isPressed(); }

void FieldkitInputs::OnSprint(const InputValue& value) { sprint = value.isPressed(); }

void FieldkitInputs::onInputAction(std::string_view action, const InputValue& value) {
    if (action == "move") OnMove(value);
    else if (action == "look") OnLook(value);
    else if (action == "jump") OnJump(value);
    else if (action == "sprint") OnSprint(value);
}

// Applies the UI and cursor at once. _lastMobileUIState is left alone, so the next onUpdate sees
// the change and sets the cursor again, to the same state.
void FieldkitInputs::ToggleMobileControls(bool enabled) {
    useMobileControls = enabled;
    if (SceneObject* ui = mobileUI.get()) ui->setActive(enabled);
    if (enabled) freeCursor();
    else applyDesktopCursor();
}

// Lock and visibility are always opposites here: a locked cursor is hidden, an unlocked one shown.
void FieldkitInputs::SetCursorState(bool newState) {
    Input& in = Input::of(world());
    in.setCursorLocked(newState);
    in.setCursorVisible(!newState);
}

void FieldkitInputs::freeCursor() { Input::of(world()).releaseCursor(); }

void FieldkitInputs::onFocus(bool /*hasFocus*/) { ApplyCursorState(); }

void FieldkitInputs::ApplyCursorState() {
    // Coming back to the window (or leaving it) puts the desktop cursor back the way the
    // game wants it; the touch controls never lock the cursor.
    if (!useMobileControls) applyDesktopCursor();
}

void FieldkitInputs::onUpdate() {
    if (useMobileControls) {
        if (SceneObject* ui = mobileUI.get(); ui && !ui->activeSelf()) ui->setActive(true);
        if (!_lastMobileUIState) freeCursor();
        // The cast gives null for an unset reference or a component of another kind, and move then
        // keeps what was last written to it.
        if (auto* stick = dynamic_cast<IVirtualJoystick*>(virtualJoystick.get())) move = stick->Value();
        if (touchLookArea) touchLook();
    } else {
        if (SceneObject* ui = mobileUI.get(); ui && ui->activeSelf()) ui->setActive(false);
        if (_lastMobileUIState) applyDesktopCursor();
    }
    // Must come last, since both branches above compare against the previous frame's mode.
    _lastMobileUIState = useMobileControls;
}

// Tracking starts only with a touch that begins inside the area, so a finger sliding in from
// elsewhere does not turn the view.
void FieldkitInputs::touchLook() {
    const auto& touches = Input::of(world()).touches();
    if (touches.empty()) {
        _trackingLook = false;
        return;
    }
    // Only the first finger counts: a thumb already on the joystick hides the look finger.
    const Touch& t = touches.front();
    const UiSystem* ui = world().service<UiSystem>();
    const RectElement* area = touchLookArea.get();
    const bool inside = ui && area && ui->rectangleContainsScreenPoint(area->object(), t.position);
    const bool endedOrCancelled = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (inside) {
        if (t.phase == TouchPhase::Began) {
            _trackingLook = true;
            // Only the start point is stored; the first move is measured from it, which avoids a
            // jump from an older touch.
            _lastTouchPos = t.position;
            return;
        }
        if (_trackingLook && (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary)) {
            // At the default sensitivity of 0.2, a drag of 10 right and 5 up gives look {2, -1}. A
            // finger that has not moved gives a zero delta, which stops the turn.
            const Vec2 delta = t.position - _lastTouchPos;
            _lastTouchPos = t.position;
            // Screen y grows upwards and +look.y tilts down: dragging up looks up.
            look = {delta.x * mobileLookSensitivity, -(delta.y * mobileLookSensitivity)};
            return;
        }
    } else if (!_trackingLook) {
        return;
    }
    if (endedOrCancelled) {
        _trackingLook = false;
        look = {};
    }
}

}  // namespace lw

LW_REGISTER_AS(lw::FieldkitInputs, FieldkitInputs) {
    t.field("move", &lw::FieldkitInputs::move);
    t.field("look", &lw::FieldkitInputs::look);
    t.field("jump", &lw::FieldkitInputs::jump);
    t.field("sprint", &lw::FieldkitInputs::sprint);
    t.field("analogMovement", &lw::FieldkitInputs::analogMovement);
    t.field("cursorLocked", &lw::FieldkitInputs::cursorLocked);
    t.field("cursorInputForLook", &lw::FieldkitInputs::cursorInputForLook);
    t.field("shoot", &lw::FieldkitInputs::shoot);
    t.field("reload", &lw::FieldkitInputs::reload);
    t.field("useMobileControls", &lw::FieldkitInputs::useMobileControls);
    t.field("mobileUI", &lw::FieldkitInputs::mobileUI);
    t.field("virtualJoystick", &lw::FieldkitInputs::virtualJoystick);
    t.field("touchLookArea", &lw::FieldkitInputs::touchLookArea);
    t.field("mobileLookSensitivity", &lw::FieldkitInputs::mobileLookSensitivity);
    t.field("mobileMoveMultiplier", &lw::FieldkitInputs::mobileMoveMultiplier);
    t.op("JumpInput", &lw::FieldkitInputs::JumpInput);
    t.op("SprintInput", &lw::FieldkitInputs::SprintInput);
    t.op("ShootInput", &lw::FieldkitInputs::ShootInput);
    t.op("ReloadInput", &lw::FieldkitInputs::ReloadInput);
    t.op("ToggleMobileControls", &lw::FieldkitInputs::ToggleMobileControls);
}
