#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace lw {

// What the devices did, as the game reads it during a frame. Device drivers (the window's
// event loop, the input script) feed it between frames; beginFrame() turns what they fed
// into this frame's "went down", "went up" and touch phases.
class Input {
public:
    // Game-side queries.
    bool getKey(KeyCode k) const { return held_[idx(k)]; }
    bool getKeyDown(KeyCode k) const { return down_[idx(k)]; }
    bool getKeyUp(KeyCode k) const { return up_[idx(k)]; }
    bool getMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
    bool getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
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

    // The mouse acts as touch 0 (playing the mobile controls on a desktop).
    bool mouseAsTouch() const { return mouseAsTouch_; }
    void setMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorLocked(bool on) { cursorLocked_ = on; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool on) { cursorVisible_ = on; }

    // Driver side: raw events between frames.
    void feedKey(KeyCode k, bool down);
    void feedMouseButton(int button, bool down);
    void feedMouseMotion(Vec2 delta);
    void feedMousePosition(Vec2 pos) { pendingMousePos_ = pos; hasMousePos_ = true; }
    // Touch `id` went down / moved / went up at `pos` (pixels, y up).
    void feedTouch(int id, TouchPhase phase, Vec2 pos);
    void releaseAll();  // focus lost: nothing stays held

    // Frame boundary.
    void beginFrame();

private:
    static size_t idx(KeyCode k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    struct TouchEvent {
        int id;
        TouchPhase phase;
        Vec2 pos;
    };

    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::array<bool, kKeys> pendingDown_{}, pendingUp_{}, pendingHeld_{};
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    std::array<bool, 3> pendingMouseDown_{}, pendingMouseUp_{}, pendingMouseHeld_{};
    Vec2 mousePosition_{}, mouseDelta_{}, pendingMouseDelta_{}, pendingMousePos_{};
    bool hasMousePos_ = false;
    std::vector<Touch> touches_;
    std::vector<TouchEvent> pendingTouches_;
    bool mouseAsTouch_ = false;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
};

}  // namespace lw
