#pragma once

namespace lw {

// Whatever can shake in the player's hands: the phone's vibrator and the pads' rumble
// motors in a window (SdlInput), nothing headless. A pulse on a device that cannot do it is
// dropped quietly: vibration is a nicety, never a fault.
class Haptics {
public:
    virtual ~Haptics() = default;
    // `strength` 0 to 1, for `seconds` of real time.
    virtual void pulse(float strength, float seconds) = 0;
};

}  // namespace lw
