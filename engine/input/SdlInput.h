#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/KeyCode.h"

union SDL_Event;

namespace lw {

class Input;

// Turns SDL's keyboard, mouse and finger events into Input's raw feed. Positions become
// drawable pixels with y up, the way the game and the UI read them.
class SdlInput {
public:
    explicit SdlInput(Input& input) : input_(input) {}

    // `windowW/H`: the window in SDL's points; `drawableW/H`: its pixels (differ on high DPI).
    // True when the event was input.
    bool handle(const SDL_Event& ev, int windowW, int windowH, int drawableW, int drawableH);

    static KeyCode keyFromScancode(int scancode);

private:
    int fingerSlot(int64_t sdlFinger, bool allocate);
    Input& input_;
    // SDL finger ids are large and arbitrary; the game sees small ids in the order fingers land.
    std::vector<int64_t> fingers_;
};

}  // namespace lw
