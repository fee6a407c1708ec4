#pragma once

#include <vector>

#include "engine/core/BoundCall.h"
#include "engine/core/EnumTraits.h"
#include "engine/core/Ref.h"
#include "kits/OnScreenControl.h"
#include "kits/TouchControlsInput.h"

namespace lw {

// A button held by a finger: jump, sprint, fire and the like need the press and the release,
// not a click. While the finger that pressed it is down the button is held, wherever the
// finger slides; a second finger on it changes nothing. It writes its action into the input
// state and runs the bindings of the press and of the release.
class OnScreenButton : public OnScreenControl {
public:
    enum class Action { None, Jump, Sprint, Shoot, Reload };

    Ref<TouchControlsInput> input;  // unset: the scene's input state
    Action action = Action::None;
    // Each press flips the action on or off instead of holding it (a sprint the left thumb
    // need not keep pressing while it steers).
    bool toggle = false;
    std::vector<BoundCall> onDown;
    std::vector<BoundCall> onUp;

    // The action's state as written last.
    bool on() const { return on_; }

    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    void write(bool state);
    void release();

    bool on_ = false;
};

}  // namespace lw

LW_ENUM_NAMES(lw::OnScreenButton::Action, {lw::OnScreenButton::Action::None, "None"},
              {lw::OnScreenButton::Action::Jump, "Jump"}, {lw::OnScreenButton::Action::Sprint, "Sprint"},
              {lw::OnScreenButton::Action::Shoot, "Shoot"}, {lw::OnScreenButton::Action::Reload, "Reload"});
