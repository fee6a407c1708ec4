#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Service.h"
#include "engine/core/Vec2.h"
#include "engine/input/ButtonStates.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/InputTap.h"

namespace lw {

class Haptics;
class World;

// What the devices did, as the game reads it during a frame. Device drivers (the window's
// event loop, the input script) feed it between frames; beginFrame() turns what they fed
// into this frame's "went down", "went up" and touch phases. It is the world's input
// service: the frame latches it and a lost focus lets go of everything through the
// service hooks, so the core frame loop knows nothing of keys or fingers.
class Input : public Service {
public:
    // The world's device state. Made on first use, so a world built in a test without the
    // other services still reads and feeds keys.
    static Input& of(World& world);

    // Game-side queries.
    bool getKey(KeyCode k) const { return keys_.held(idx(k)); }
    bool getKeyDown(KeyCode k) const { return keys_.down(idx(k)); }
    bool getKeyUp(KeyCode k) const { return keys_.up(idx(k)); }
    bool getMouseButton(int b) const { return b >= 0 && mouse_.held(static_cast<size_t>(b)); }
    bool getMouseButtonDown(int b) const { return b >= 0 && mouse_.down(static_cast<size_t>(b)); }
    bool getMouseButtonUp(int b) const { return b >= 0 && mouse_.up(static_cast<size_t>(b)); }
    // "Mouse X", "Mouse Y": this frame's motion; "Horizontal", "Vertical": keys as -1..1.
    float getAxis(const std::string& name) const;
    // "Fire1" (left mouse), "Fire2" (right mouse), "Jump" (space).
    bool getButton(const std::string& name) const;
    bool getButtonDown(const std::string& name) const;
    // Pixels from the bottom-left corner of the screen, y up, like touches.
    Vec2 mousePosition() const { return mousePosition_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    // In the order the fingers went down.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    bool anyKeyDown() const;

    // The pad (all connected pads act as one). Axes hold their last fed value.
    bool getPadButton(GamepadButton b) const { return pad_.held(pidx(b)); }
    bool getPadButtonDown(GamepadButton b) const { return pad_.down(pidx(b)); }
    bool getPadButtonUp(GamepadButton b) const { return pad_.up(pidx(b)); }
    bool anyPadButtonDown() const;
    float getPadAxis(GamepadAxis a) const { return validAxis(a) ? padAxes_[aidx(a)] : 0.f; }
    Vec2 leftStick() const { return {padAxes_[aidx(GamepadAxis::LeftX)], padAxes_[aidx(GamepadAxis::LeftY)]}; }
    Vec2 rightStick() const { return {padAxes_[aidx(GamepadAxis::RightX)], padAxes_[aidx(GamepadAxis::RightY)]}; }
    bool gamepadConnected() const { return padConnected_; }

    // The mouse acts as touch 0 (playing the mobile controls on a desktop).
    bool mouseAsTouch() const { return mouseAsTouch_; }
    void setMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    bool cursorLocked() const { return cursorLocked_; }
    // Refused while the cursor is held free (below).
    void setCursorLocked(bool on) { cursorLocked_ = on && cursorHolds_ == 0; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool on) { cursorVisible_ = on || cursorHolds_ > 0; }
    // Unlocked and shown: what a screen of buttons needs.
    void releaseCursor() {
        cursorLocked_ = false;
        cursorVisible_ = true;
    }
    // A card of buttons worked with the mouse (an end screen, a dialog) holds the cursor free
    // while it is shown (PointerCard): the first hold frees it, and until the last one is let
    // go, whatever asks to lock or hide the cursor (the input state's focus rule, a change of
    // control scheme) leaves it free. Letting go does not lock it again: play does that at
    // its next focus event or change of scheme.
    void holdCursorFree() {
        ++cursorHolds_;
        releaseCursor();
    }
    void letGoOfCursor() {
        if (cursorHolds_ > 0) --cursorHolds_;
    }
    int cursorHolds() const { return cursorHolds_; }

    // Driver side: raw events between frames.
    void feedKey(KeyCode k, bool down);
    void feedMouseButton(int button, bool down);
    void feedMouseMotion(Vec2 delta);
    void feedMousePosition(Vec2 pos);
    // Touch `id` went down / moved / went up at `pos` (pixels, y up).
    void feedTouch(int id, TouchPhase phase, Vec2 pos);
    void feedPadButton(GamepadButton b, bool down);
    // Clamped to -1..1 for sticks and 0..1 for triggers; not a number counts as 0.
    void feedPadAxis(GamepadAxis a, float value);
    // The last pad going away lets go of its buttons and centres its sticks.
    void feedGamepadConnected(bool connected);
    void releaseAll();  // focus lost: nothing stays held
    // Told of every event fed from now on (null: nobody); the tap outlives its use here.
    void setTap(InputTap* tap) { tap_ = tap; }
    // What `pulse` shakes (null: nothing, as headless); it outlives its use here.
    void setHaptics(Haptics* haptics) { haptics_ = haptics; }
    // A short shake of the phone or the pad; nothing without a device.
    void pulse(float strength, float seconds) const;

    // Frame boundary.
    void beginFrame();

    void onPhase(FramePhase phase) override;
    void onFocusChanged(bool hasFocus) override;

private:
    void applyMouseButton(int button, bool down);
    void pushTouch(int id, TouchPhase phase, Vec2 pos);
    World* world_ = nullptr;  // the world it serves (null: one made alone, never held)
    InputTap* tap_ = nullptr;
    Haptics* haptics_ = nullptr;
    static size_t idx(KeyCode k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    static constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
    static constexpr size_t kPadAxes = static_cast<size_t>(GamepadAxis::Count);
    static size_t pidx(GamepadButton b) { return static_cast<size_t>(b); }
    static size_t aidx(GamepadAxis a) { return static_cast<size_t>(a); }
    static bool validAxis(GamepadAxis a) { return static_cast<size_t>(a) < kPadAxes; }
    struct TouchEvent {
        int id;
        TouchPhase phase;
        Vec2 pos;
    };

    ButtonStates<kKeys> keys_;
    ButtonStates<3> mouse_;
    ButtonStates<kPadButtons> pad_;
    std::array<float, kPadAxes> padAxes_{}, pendingPadAxes_{};
    bool padConnected_ = false, pendingPadConnected_ = false;
    Vec2 mousePosition_{}, mouseDelta_{}, pendingMouseDelta_{}, pendingMousePos_{};
    bool hasMousePos_ = false;
    std::vector<Touch> touches_;
    std::vector<TouchEvent> pendingTouches_;
    // Under a full-screen ad's card: fingers that went down there and where (only the card
    // saw them land), and fingers the game knew that lifted there, shown ended at the first
    // frame after.
    std::vector<std::pair<int, Vec2>> cardFingers_;
    std::vector<int> unseenEnds_;
    bool mouseAsTouch_ = false;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
    int cursorHolds_ = 0;
};

}  // namespace lw
