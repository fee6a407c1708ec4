#pragma once

#include <array>

#include "app/bot/BotDriver.h"
#include "engine/input/KeyCode.h"

namespace lw {

class Input;

// The desktop's hands: W A S D and Left Shift to walk, mouse motion to turn (the look
// binding's pixels per degree), the left button to fire and to throw, R, 1, 2, G, F and
// Space pressed for a frame, and a button on the screen clicked where it is drawn. Only
// changes are fed, as a keyboard sends them.
class KeyboardMouseDriver : public BotDriver {
public:
    // `pixelsPerDegree`: the mouse motion that turns the view by a degree.
    KeyboardMouseDriver(Input& input, float pixelsPerDegree) : input_(input), pixelsPerDegree_(pixelsPerDegree) {}
    void drive(const BotIntent& intent, const Percept& seen) override;

private:
    void hold(KeyCode k, bool down);
    void tap(KeyCode k);

    Input& input_;
    float pixelsPerDegree_;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> held_{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> tapped_{};
    bool fireHeld_ = false;
    bool clickHeld_ = false;
};

}  // namespace lw
