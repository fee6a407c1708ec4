#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputValue.h"

namespace lw {

class Input;

// The action-based player input: every frame it reads the actions of its bindings map from
// the devices of the current control scheme and tells the InputActionListener components
// on its own object when an action is pressed, when its value changes and when it is
// released. It switches scheme to whichever kind of device the player picks up, unless
// told never to.
class PlayerInput : public Component {
public:
    std::shared_ptr<const InputActionMap> actions;
    ControlScheme defaultControlScheme = ControlScheme::KeyboardMouse;
    bool neverAutoSwitchControlSchemes = false;

    std::string currentControlScheme() const;
    ControlScheme controlScheme() const { return scheme_; }
    // Releases what the old scheme held (reported at once), then reads the new scheme's
    // devices from the next evaluation. False, with a warning, for an unknown name.
    bool switchControlScheme(const std::string& name);
    void switchControlScheme(ControlScheme scheme);

    // The last value reported for an action (zero when released or never pressed).
    InputValue value(const std::string& action) const;

    // One frame's reading; the player-input service calls it for each enabled, active
    // player input between the frame's input and the components' per-frame hooks.
    void evaluate();

    void onCreate() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void autoSwitch(const Input& in, const InputActionMap& map);
    void releaseHeld();
    void report(const std::string& action, const InputValue& v);

    ControlScheme scheme_ = ControlScheme::KeyboardMouse;
    // The map `last_` belongs to, kept so that held actions can be let go under their names
    // after `actions` is given another map.
    std::shared_ptr<const InputActionMap> reported_;
    std::vector<InputValue> last_;
    // Stick and trigger deflections of the last evaluation: the pad counts as picked up when
    // one leaves its deadzone, not while it stays out of it.
    std::array<float, 4> lastPad_{};
    // The world's devices, looked up once: the service outlives every component.
    Input* devices_ = nullptr;
};

}  // namespace lw
