/*
 * Translates SDL events into feed calls on Input and plays rumble on its behalf. handle takes one
 * event at a time, maps SDL's codes to the engine's enums and turns positions into drawable pixels
 * with y growing upwards. Between events it keeps the list of known pads, which decides when a pad
 * is reported connected or gone, and a table giving each touching finger a small id. Rumble goes
 * to the open pads of that same list and to a separate haptic device opened on first use.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/Input.h"

namespace lw {

KeyCode SdlInput::keyFromScancode(int sc) {
    // Scancodes, not key symbols: W A S D stay where they are on every keyboard layout.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // SDL places 0 after 9 while KeyCode places Alpha0 before Alpha1, so 0 cannot share this
    // offset and is handled in the switch.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        // Both enter keys become Return, so bindings cannot tell them apart.
        case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK: return KeyCode::Back;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        // handle still feeds None to Input for a key without a mapping.
        default: return KeyCode::None;
    }
}

GamepadButton SdlInput::padButtonFromSdl(int b) {
    switch (b) {
        // SDL names the face buttons after the Xbox layout, where A is the lowest; the engine
        // names them by position.
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
        default: return GamepadButton::Count;  // guide, paddles, touchpad: not used
    }
}

GamepadAxis SdlInput::padAxisFromSdl(int a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        // Count marks an axis without a mapping, and handle drops its events.
        default: return GamepadAxis::Count;
    }
}

// Input keeps a pointer to this object from here until the destructor, so the Input must outlive
// it.
SdlInput::SdlInput(Input& input) : input_(input) { input_.setHaptics(this); }

SdlInput::~SdlInput() {
    // Unhooked before the device closes, so Input is not left pointing at a destroyed object.
    input_.setHaptics(nullptr);
    if (haptic_) SDL_HapticClose(haptic_);
}

void SdlInput::pulse(float strength, float seconds) {
    // Clamped before the cast, since converting a negative float to an unsigned type is undefined.
    // 0.25 s gives 250 ms, and anything above 5 s gives 5000.
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.f, 5.f) * 1000.f);
    // The full 16-bit range, used for both motors: strength 0.5 gives 32767.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 65535.f);
    for (const Pad& p : pads_)
        if (p.controller) SDL_GameControllerRumble(p.controller, level, level, ms);  // a pad without motors says no
    // Tried once, on the first pulse; a failure is remembered and not retried, so a device plugged
    // in later is not picked up here.
    if (!hapticTried_) {
        hapticTried_ = true;
        // Haptics are not part of the window's start-up: a machine without them still runs.
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            haptic_ = SDL_HapticOpen(0);
            if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
                // A device that cannot do simple rumble is closed again, so a non-null haptic_ is
                // one ready to play.
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
        }
    }
    if (haptic_) SDL_HapticRumblePlay(haptic_, std::clamp(strength, 0.f, 1.f), ms);
}

// Records a pad once per instance id. A null controller means the pad is known only from its
// button or axis events.
void SdlInput::notePad(int32_t instance, _SDL_GameController* controller) {
    for (auto& p : pads_)
        if (p.instance == instance) {
            // A pad first noticed through its events gets its handle here once the device-added
            // event opens it; without it, pulse would skip the pad.
            if (!p.controller) p.controller = controller;
            return;
        }
    pads_.push_back({instance, controller});
    // Reached once for each new pad, so a second pad reports connected again.
    input_.feedGamepadConnected(true);
}

// Maps SDL's finger id to a small slot number that stays the same while the finger is down.
// INT64_MIN marks a free slot.
int SdlInput::fingerSlot(int64_t f, bool allocate) {
    auto it = std::find(fingers_.begin(), fingers_.end(), f);
    if (it != fingers_.end()) return static_cast<int>(it - fingers_.begin());
    // A move or lift of a finger whose press was not seen has no slot, and handle ignores it.
    if (!allocate) return -1;
    // Reuse a freed slot so ids stay small; slot 0 may be the mouse acting as a finger, so
    // real fingers start at 1.
    if (fingers_.empty()) fingers_.push_back(INT64_MIN);
    // With fingers in slots 1 and 2, lifting the first lets the next press take slot 1 again.
    for (size_t i = 1; i < fingers_.size(); ++i)
        if (fingers_[i] == INT64_MIN) {
            fingers_[i] = f;
            return static_cast<int>(i);
        }
    fingers_.push_back(f);
    return static_cast<int>(fingers_.size() - 1);
}

// Returns true for the event types it deals with, even when it drops the event, and false for the
// rest.
bool SdlInput::handle(const SDL_Event& ev, int windowW, int windowH, int drawableW, int drawableH) {
    // Drawable pixels per window unit: a drawable 1600 wide in a window 800 wide gives 2. A window
    // without size uses 1 rather than dividing by zero.
    float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.f;
    float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.f;
    // SDL measures y down from the top. In a window 600 high with a drawable of 1200, y = 100
    // becomes 1200 - 200 = 1000.
    auto toPixels = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * sx, static_cast<float>(drawableH) - static_cast<float>(y) * sy};
    };
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat of a held key is swallowed, so one press feeds one key-down.
            if (ev.key.repeat) return true;
            input_.feedKey(keyFromScancode(ev.key.keysym.scancode), ev.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;  // fingers arrive as fingers
            // Motion first, then where it ended: a mouse acting as a finger moves to the new
            // position once, not twice.
            input_.feedMouseMotion({static_cast<float>(ev.motion.xrel) * sx, -static_cast<float>(ev.motion.yrel) * sy});
            input_.feedMousePosition(toPixels(ev.motion.x, ev.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A mouse click SDL made up from a touch; the finger events already cover it.
            if (ev.button.which == SDL_TOUCH_MOUSEID) return true;
            // SDL's left, middle and right become 0, 2 and 1. Side buttons give -1 and are
            // dropped.
            int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
                    : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (b < 0) return true;
            // The position goes first so that the press or release happens where the click was,
            // not where the last motion ended.
            input_.feedMousePosition(toPixels(ev.button.x, ev.button.y));
            input_.feedMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int64_t f = static_cast<int64_t>(ev.tfinger.fingerId);
            // Only a press may claim a slot.
            int id = fingerSlot(f, ev.type == SDL_FINGERDOWN);
            if (id < 0) return true;
            // Finger positions come as fractions of the window, so they scale by the drawable
            // directly: y = 0.25 at height 1200 gives 900.
            Vec2 pos{ev.tfinger.x * static_cast<float>(drawableW), (1.f - ev.tfinger.y) * static_cast<float>(drawableH)};
            TouchPhase ph = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                            : ev.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
            input_.feedTouch(id, ph, pos);
            // Freed only after the end has been fed under this id, so that a new finger can take
            // it.
            if (ev.type == SDL_FINGERUP) fingers_[static_cast<size_t>(id)] = INT64_MIN;
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here and an instance id in every other pad event.
            SDL_GameController* gc = SDL_GameControllerOpen(ev.cdevice.which);
            // If opening fails nothing is recorded, though the pad can still be noted by its
            // events.
            if (gc) notePad(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)), gc);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(pads_.begin(), pads_.end(),
                                   [&](const Pad& p) { return p.instance == ev.cdevice.which; });
            if (it == pads_.end()) return true;
            // A pad known only from its events has no handle to close.
            if (it->controller) SDL_GameControllerClose(it->controller);
            pads_.erase(it);
            // Input hears of a disconnection only when the last pad goes; losing one of two feeds
            // nothing.
            if (pads_.empty()) input_.feedGamepadConnected(false);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // A pad that speaks is there, even if its arrival was missed.
            notePad(ev.cbutton.which, nullptr);
            GamepadButton b = padButtonFromSdl(ev.cbutton.button);
            if (b != GamepadButton::Count) input_.feedPadButton(b, ev.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            notePad(ev.caxis.which, nullptr);
            GamepadAxis a = padAxisFromSdl(ev.caxis.axis);
            if (a == GamepadAxis::Count) return true;
            // Sticks span about -1 to 1 and triggers 0 to 1. The lowest raw value, -32768, lands
            // just beyond -1.
            float v = static_cast<float>(ev.caxis.value) / 32767.f;
            // SDL's sticks grow downwards; the game's grow upwards like its screen.
            if (a == GamepadAxis::LeftY || a == GamepadAxis::RightY) v = -v;
            input_.feedPadAxis(a, v);
            return true;
        }
        default: return false;
    }
}

}  // namespace lw
