#include "engine/input/PlayerInput.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputActionListener.h"
#include "engine/input/PlayerInputService.h"

LW_REGISTER_AS(lw::PlayerInput, PlayerInput) {
    t.field("actions", &lw::PlayerInput::actions);
    t.field("defaultControlScheme", &lw::PlayerInput::defaultControlScheme);
    t.field("neverAutoSwitchControlSchemes", &lw::PlayerInput::neverAutoSwitchControlSchemes);
}

namespace lw {

std::string PlayerInput::currentControlScheme() const { return std::string(enumName(scheme_)); }

bool PlayerInput::switchControlScheme(const std::string& name) {
    auto s = enumFromName<ControlScheme>(name);
    if (!s) {
        world().log().warning("[PlayerInput] unknown control scheme '" + name + "' (KeyboardMouse or Gamepad)");
        return false;
    }
    switchControlScheme(*s);
    return true;
}

void PlayerInput::switchControlScheme(ControlScheme scheme) {
    if (scheme == scheme_) return;
    releaseHeld();
    scheme_ = scheme;
}

InputValue PlayerInput::value(const std::string& action) const {
    if (!reported_) return {};
    int i = reported_->actionIndex(action);
    return i < 0 ? InputValue{} : last_[static_cast<size_t>(i)];
}

void PlayerInput::onCreate() {
    scheme_ = defaultControlScheme;
    if (auto* s = world().service<PlayerInputService>()) s->add(this);
}

void PlayerInput::onStart() {
    if (!actions) world().log().warning("[PlayerInput] '" + object().name() + "' has no actions: it reports nothing");
}

void PlayerInput::onDisable() {
    // Whatever was held is let go now, so a listener does not keep walking or sprinting
    // through a death or a pause; the next enable reads the devices afresh.
    if (object().destroying()) {
        for (auto& v : last_) v = {};
        return;
    }
    releaseHeld();
}

void PlayerInput::onDestroy() {
    if (auto* s = world().service<PlayerInputService>()) s->remove(this);
}

void PlayerInput::report(const std::string& action, const InputValue& v) {
    // By index: a listener may add components while it is told.
    const auto& comps = object().components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c || !c->alive()) continue;
        // Disabled listeners are told too: they hold the state, and one enabled again must
        // not find a key held that was let go meanwhile.
        if (auto* l = dynamic_cast<InputActionListener*>(c)) l->onInputAction(action, v);
    }
}

void PlayerInput::releaseHeld() {
    std::shared_ptr<const InputActionMap> map = reported_;  // its names stay while listeners run
    if (!map) return;
    for (size_t i = 0; i < last_.size() && map == reported_; ++i) {
        if (!last_[i].pressed) continue;
        last_[i] = {};
        report(map->actions[i].name, last_[i]);
    }
}

void PlayerInput::autoSwitch(const Input& in, const InputActionMap& map) {
    const float dzLeft = map.stickDeadzone(false), dzRight = map.stickDeadzone(true);
    const float dzTrigger = InputActionMap::kDefaultDeadzone;
    const std::array<float, 4> now{in.leftStick().length(), in.rightStick().length(),
                                   in.getPadAxis(GamepadAxis::LeftTrigger), in.getPadAxis(GamepadAxis::RightTrigger)};
    const std::array<float, 4> dz{dzLeft, dzRight, dzTrigger, dzTrigger};
    bool pad = in.anyPadButtonDown();
    for (size_t i = 0; i < 4; ++i)
        if (now[i] > dz[i] && lastPad_[i] <= dz[i]) pad = true;
    lastPad_ = now;
    const Vec2 d = in.mouseDelta();
    bool keyboardMouse = in.anyKeyDown() || d.x != 0.f || d.y != 0.f;
    // Both at once: stay, rather than flip-flop on a frame that says nothing clear.
    if (keyboardMouse && !pad) switchControlScheme(ControlScheme::KeyboardMouse);
    else if (pad && !keyboardMouse) switchControlScheme(ControlScheme::Gamepad);
}

void PlayerInput::evaluate() {
    std::shared_ptr<const InputActionMap> map = actions;
    if (map != reported_) {
        // A new map: what the old one held is let go under its own names first.
        releaseHeld();
        reported_ = map;
        last_.assign(map ? map->actions.size() : 0, InputValue{});
    }
    if (!map) return;
    if (!devices_) devices_ = &Input::of(world());
    const Input& in = *devices_;
    if (!neverAutoSwitchControlSchemes) autoSwitch(in, *map);
    for (size_t i = 0; i < map->actions.size(); ++i) {
        // A listener may disable this player input or give it another map while it is told.
        if (!isActiveAndEnabled() || actions != reported_) return;
        const auto& action = map->actions[i];
        InputValue v = map->evaluate(action, scheme_, in);
        const InputValue& was = last_[i];
        if (v.pressed == was.pressed && (!v.pressed || v.vector == was.vector)) continue;
        last_[i] = v;
        report(action.name, v);
    }
}

}  // namespace lw
