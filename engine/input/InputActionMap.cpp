/*
 * Reads the devices' present state into action values and turns content JSON into shared, checked
 * maps. A Binding reads one device control as a 2D vector, and evaluate picks the strongest
 * reading among an action's bindings for one scheme. Nothing read from the devices is kept here,
 * so one map can serve several player inputs. The stick deadzones worked out in compile are what
 * PlayerInput uses to notice that the pad was picked up.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Blueprint.h"
#include "engine/core/CompileContext.h"
#include "engine/core/ContentError.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/NamedContentFile.h"
#include "engine/input/ActionMapReader.h"
#include "engine/input/Input.h"

namespace lw {

namespace {

float sticked(float m, float deadzone) {
    // Past the deadzone the stick's travel is spread over 0..1 again, so a slight push gives
    // a slight value instead of jumping to the deadzone's edge.
    if (m <= deadzone) return 0.f;
    // A deadzone of 0.15 turns 0.575 into 0.425 / 0.85 = 0.5. The min keeps a stick pushed past
    // length 1 in a corner from giving more than 1.
    return (std::min(m, 1.f) - deadzone) / (1.f - deadzone);
}

}  // namespace

Vec2 InputActionMap::Binding::read(const Input& in) const {
    switch (kind) {
        // Opposite keys cancel to 0. Up and right give (1, 1), squared length 2, which is
        // normalized to about (0.71, 0.71).
        case Kind::Keys: {
            Vec2 v{(in.getKey(keys[3]) ? 1.f : 0.f) - (in.getKey(keys[2]) ? 1.f : 0.f),
                   (in.getKey(keys[0]) ? 1.f : 0.f) - (in.getKey(keys[1]) ? 1.f : 0.f)};
            // Two keys at once point the same distance as one: running diagonally is not faster.
            return v.sqrLength() > 1.f ? v.normalized() : v;
        }
        // Not limited to length 1, unlike keys: a delta of (10, -4) at scale 0.1 gives (1, -0.4).
        case Kind::MouseMotion: {
            Vec2 d = in.mouseDelta() * scale;
            return invertY ? Vec2{d.x, -d.y} : d;
        }
        case Kind::Stick: {
            Vec2 s = rightStick ? in.rightStick() : in.leftStick();
            float m = s.length();
            float r = sticked(m, deadzone);
            // Also keeps a centred stick, where m is 0, from reaching the division below.
            if (r == 0.f) return {};
            // Only the length changes, not the direction: (0.345, 0.46) with deadzone 0.15 and
            // scale 1 becomes (0.3, 0.4).
            Vec2 v = s * (r / m * scale);
            return invertY ? Vec2{v.x, -v.y} : v;
        }
        case Kind::Key: return in.getKey(key) ? Vec2{1.f, 0.f} : Vec2{};
        case Kind::MouseButton: return in.getMouseButton(mouseButton) ? Vec2{1.f, 0.f} : Vec2{};
        case Kind::PadButton: return in.getPadButton(padButton) ? Vec2{1.f, 0.f} : Vec2{};
    }
    return {};
}

int InputActionMap::actionIndex(const std::string& name) const {
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].name == name) return static_cast<int>(i);
    // PlayerInput::value turns this into a zero value, so an unknown name reads as released.
    return -1;
}

InputValue InputActionMap::evaluate(const Action& action, ControlScheme scheme, const Input& in) const {
    Vec2 best{};
    float bestSq = 0.f;
    for (const Binding& b : action.bindings) {
        if (b.scheme != scheme) continue;
        Vec2 v = b.read(in);
        float sq = v.sqrLength();
        // Starting from 0 with a strict comparison, a binding at rest never wins.
        if (sq > bestSq) {
            best = v;
            bestSq = sq;
        }
    }
    // A button drops the winner's size and direction, so listeners see just (1, 0) or zero.
    if (action.type == ActionType::Button) return bestSq > 0.f ? InputValue{{1.f, 0.f}, true} : InputValue{};
    return InputValue{best, bestSq > 0.f};
}

std::shared_ptr<const InputActionMap> InputActionMap::compile(const nlohmann::json& j, CompileContext& ctx,
                                                              const std::string& field) {
    ActionMapReader r(ctx, field);
    auto m = r.read(j);
    std::array<bool, 2> bound{};
    for (auto& a : m->actions)
        for (auto& b : a.bindings)
            if (b.kind == Binding::Kind::Stick) {
                size_t s = b.rightStick ? 1 : 0;
                // The first binding of a stick replaces the default instead of being compared with
                // it: a lone 0.2 stays 0.2, not 0.15. A later 0.1 for the same stick then lowers
                // it to 0.1.
                m->stickDeadzone_[s] = bound[s] ? std::min(m->stickDeadzone_[s], b.deadzone) : b.deadzone;
                bound[s] = true;
            }
    return m;
}

std::shared_ptr<const InputActionMap> InputActionMap::load(const std::string& name, ContentLibrary& library,
                                                           const std::string& referringFile,
                                                           const std::string& referringObject,
                                                           const std::string& referringField) {
    return NamedContentFile<InputActionMap>::load("input", "bindings file", name, library, referringFile,
                                                  referringObject, referringField);
}

FieldWriter<std::shared_ptr<const InputActionMap>> FieldCodec<std::shared_ptr<const InputActionMap>>::compile(
    const nlohmann::json& j, CompileContext& ctx) {
    return NamedContentFile<InputActionMap>::field(j, ctx, "input", "bindings file",
                                                   "expected the name of a bindings file under input/ or a bindings map object");
}

}  // namespace lw
