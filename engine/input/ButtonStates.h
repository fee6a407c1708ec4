#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace lw {

// N buttons of one device (keys, mouse buttons, pad buttons): what the driver fed between
// frames, and this frame's held / went down / went up as the game reads them. A press and
// release within one frame still show as down and up in that frame.
template <std::size_t N>
class ButtonStates {
public:
    bool held(std::size_t i) const { return i < N && held_[i]; }
    bool down(std::size_t i) const { return i < N && down_[i]; }
    bool up(std::size_t i) const { return i < N && up_[i]; }
    bool anyDown() const { return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; }); }
    // Held as fed so far, before the frame boundary.
    bool pendingHeld(std::size_t i) const { return i < N && pendingHeld_[i]; }

    void feed(std::size_t i, bool isDown) {
        if (i >= N) return;
        if (isDown && !pendingHeld_[i]) pendingDown_[i] = true;
        if (!isDown && pendingHeld_[i]) pendingUp_[i] = true;
        pendingHeld_[i] = isDown;
    }
    // Everything still held goes up (focus lost, a device gone).
    void releaseAll() {
        for (std::size_t i = 0; i < N; ++i) feed(i, false);
    }
    void beginFrame() {
        held_ = pendingHeld_;
        down_ = pendingDown_;
        up_ = pendingUp_;
        pendingDown_ = {};
        pendingUp_ = {};
    }

private:
    std::array<bool, N> held_{}, down_{}, up_{};
    std::array<bool, N> pendingHeld_{}, pendingDown_{}, pendingUp_{};
};

}  // namespace lw
