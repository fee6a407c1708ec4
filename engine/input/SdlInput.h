#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/Gamepad.h"
#include "engine/input/Haptics.h"
#include "engine/input/KeyCode.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Haptic;

namespace lw {

class Input;

// Turns SDL's keyboard, mouse, finger and game-controller events into Input's raw feed.
// Positions become drawable pixels with y up, the way the game and the UI read them; stick
// y becomes up-positive too. Controllers are opened as SDL reports them and closed when
// they go; SDL_Quit closes whatever is still open, so this class does not outlive SDL's
// duty to do it. It is also the input's haptics: a pulse rumbles every open pad and the
// device's own vibrator (a phone's), whichever are there.
class SdlInput : public Haptics {
public:
    explicit SdlInput(Input& input);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void pulse(float strength, float seconds) override;

    // `windowW/H`: the window in SDL's points; `drawableW/H`: its pixels (differ on high DPI).
    // True when the event was input.
    bool handle(const SDL_Event& ev, int windowW, int windowH, int drawableW, int drawableH);

    static KeyCode keyFromScancode(int scancode);
    // Count when SDL's controller button or axis has no place on the pad.
    static GamepadButton padButtonFromSdl(int button);
    static GamepadAxis padAxisFromSdl(int axis);

private:
    int fingerSlot(int64_t sdlFinger, bool allocate);
    Input& input_;
    // SDL finger ids are large and arbitrary; the game sees small ids in the order fingers land.
    std::vector<int64_t> fingers_;
    struct Pad {
        int32_t instance;
        _SDL_GameController* controller;  // null when SDL would not open it
    };
    void notePad(int32_t instance, _SDL_GameController* controller);
    std::vector<Pad> pads_;
    // The device's vibrator, opened on the first pulse; `hapticTried_` keeps a machine without
    // one from asking again every hit.
    _SDL_Haptic* haptic_ = nullptr;
    bool hapticTried_ = false;
};

}  // namespace lw
