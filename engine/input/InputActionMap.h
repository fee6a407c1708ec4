#pragma once

#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/EnumTraits.h"
#include "engine/core/FieldCodec.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputValue.h"
#include "engine/input/KeyCode.h"

namespace lw {

class CompileContext;
class ContentLibrary;
class Input;

// The devices a player plays with at one time. A player input reads only the bindings of
// its current scheme, so a resting pad stick cannot drown out the keyboard.
enum class ControlScheme { KeyboardMouse, Gamepad };

// A checked bindings file: named actions, each a 2D value (move, look) or a button (jump,
// sprint), and for each the ways the devices of each scheme drive it. Maps are shared
// between player inputs; what was last reported lives in PlayerInput.
class InputActionMap {
public:
    enum class ActionType { Vector2, Button };

    struct Binding {
        enum class Kind { Keys, MouseMotion, Stick, Key, MouseButton, PadButton };
        Kind kind = Kind::Key;
        ControlScheme scheme = ControlScheme::KeyboardMouse;
        std::array<KeyCode, 4> keys{};  // Keys: up, down, left, right
        KeyCode key = KeyCode::None;
        int mouseButton = 0;
        GamepadButton padButton = GamepadButton::South;
        bool rightStick = false;
        float scale = 1.f;     // MouseMotion: per pixel; Stick: at full deflection
        float deadzone = 0.f;  // Stick: radial, 0..1
        bool invertY = false;  // MouseMotion, Stick

        // What this binding reads now: a 2D value, or (1, 0) for a button that is held.
        Vec2 read(const Input& in) const;
    };
    struct Action {
        std::string name;
        ActionType type = ActionType::Vector2;
        std::vector<Binding> bindings;
    };

    std::string source;  // where it was read from, for messages
    std::vector<Action> actions;

    int actionIndex(const std::string& name) const;
    // The action's value under `scheme`: the binding of the largest magnitude wins (the first
    // of equals); a button is pressed when any of its bindings is held.
    InputValue evaluate(const Action& action, ControlScheme scheme, const Input& in) const;
    // How far a stick must leave the centre to count as the pad being used: the smallest
    // deadzone the map gives that stick, or a default for a stick it does not bind.
    float stickDeadzone(bool right) const { return stickDeadzone_[right ? 1 : 0]; }

    static constexpr float kDefaultDeadzone = 0.15f;

    // Checks a map written in content. Errors name ctx's file and object with `field` and
    // the path inside the map; for a bindings file of its own, pass a context for that file
    // and an empty field, and the action's name stands in for the object.
    static std::shared_ptr<const InputActionMap> compile(const nlohmann::json& j, CompileContext& ctx,
                                                         const std::string& field);
    // A bindings file input/<name>.json under the content root, read and checked once per
    // library. Throws ContentError.
    static std::shared_ptr<const InputActionMap> load(const std::string& name, ContentLibrary& library,
                                                      const std::string& referringFile,
                                                      const std::string& referringObject,
                                                      const std::string& referringField);

private:
    std::array<float, 2> stickDeadzone_{kDefaultDeadzone, kDefaultDeadzone};
};

// A player input's "actions": the name of a bindings file under input/, or a map written
// in place.
template <>
struct FieldCodec<std::shared_ptr<const InputActionMap>> {
    static FieldWriter<std::shared_ptr<const InputActionMap>> compile(const nlohmann::json& j, CompileContext& ctx);
};

}  // namespace lw

LW_ENUM_NAMES(lw::ControlScheme, {lw::ControlScheme::KeyboardMouse, "KeyboardMouse"},
              {lw::ControlScheme::Gamepad, "Gamepad"});
LW_ENUM_NAMES(lw::InputActionMap::ActionType, {lw::InputActionMap::ActionType::Vector2, "vector2"},
              {lw::InputActionMap::ActionType::Button, "button"});
