/*
 * Turns bindings JSON into a checked action map, and reads such a map against the current frame's
 * input. compile() runs ActionMapReader, which stops at the first mistake with the context pointed
 * at it, then works out one deadzone per stick from the finished bindings. At play time evaluate()
 * asks the bindings of one scheme for a 2D value through Binding::read() and keeps the longest.
 * The map is handed out as const, so sharing it between players needs no state here. load() and
 * the field codec at the end pass through NamedContentFile.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Blueprint.h"
#include "engine/core/CompileContext.h"
#include "engine/core/ContentError.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/NamedContentFile.h"
#include "engine/input/Input.h"

namespace lw {

namespace {

using Binding = InputActionMap::Binding;
using Kind = InputActionMap::Binding::Kind;

// One row per source a binding can read. readBinding uses it to find the source, to check the
// scheme and the action type, and to know which further keys are allowed. Unused slots in extras
// are null and are skipped there.
struct SourceKey {
    const char* key;
    ControlScheme scheme;
    bool vector;              // drives a vector2 action (otherwise a button action)
    const char* extras[3];    // the other keys this kind of binding takes
};
// A row added here also needs a branch in readBinding: a source not matched there by name is read
// as a pad button.
const SourceKey kSources[] = {
    {"keys", ControlScheme::KeyboardMouse, true, {}},
    {"mouse", ControlScheme::KeyboardMouse, false, {}},  // a button, or motion (see below)
    {"stick", ControlScheme::Gamepad, true, {"scale", "deadzone", "invertY"}},
    {"key", ControlScheme::KeyboardMouse, false, {}},
    {"button", ControlScheme::Gamepad, false, {}},
};

// Built from the enum's name table, so error messages follow when a scheme is added.
std::string schemeNames() {
    std::string names;
    for (auto& [v, n] : EnumTraits<ControlScheme>::members) names += (names.empty() ? "" : ", ") + std::string(n);
    return names;
}

// Reads one map and reports mistakes where they are: in a bindings file the action stands
// in for the object; in a map written inside a scene or template the scene object is the
// object and the path into the map follows the field name.
class ActionMapReader {
public:
    // The object path is copied now because locate() later moves the context's location. fileMode_
    // is computed from the member field_, so field_ must stay declared before it.
    ActionMapReader(CompileContext& ctx, std::string field)
        : ctx_(ctx), object_(ctx.objectPath()), field_(std::move(field)), fileMode_(field_.empty()) {}

    // Does not come back, and the callers rely on that: they go on to dereference optionals and
    // index JSON that the failed check has just ruled out.
    [[noreturn]] void fail(const std::string& action, const std::string& sub, const std::string& reason) {
        locate(action, sub);
        ctx_.fail(reason);
    }
    // With field "actions", action "move" and sub "bindings[0].scale", a map written in place
    // gives "actions.actions[move].bindings[0].scale" on the scene object. In a bindings file the
    // same mistake is "bindings[0].scale" on the object "move".
    void locate(const std::string& action, const std::string& sub) {
        if (fileMode_) {
            ctx_.setLocation(action, sub);
            return;
        }
        std::string f = field_;
        if (!action.empty()) f += ".actions[" + action + "]";
        if (!sub.empty()) f += "." + sub;
        ctx_.setLocation(object_, f);
    }
    void restore() { ctx_.setLocation(object_, field_); }

    std::shared_ptr<InputActionMap> read(const nlohmann::json& j) {
        auto m = std::make_shared<InputActionMap>();
        m->source = ctx_.file();
        if (!j.is_object()) fail("", "", "a bindings map is a JSON object, got " + j.dump());
        // Unknown keys are errors, so a misspelt key is reported and not silently ignored.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "actions") fail("", it.key(), "unknown key (expected actions)");
        // contains() has to come first: indexing a const JSON object with an absent key is
        // undefined in this library.
        if (!j.contains("actions") || !j["actions"].is_array() || j["actions"].empty())
            fail("", "actions", "expected a list of one or more actions");
        const auto& list = j["actions"];
        // The map built so far goes along so that readAction can spot a name already taken.
        for (size_t i = 0; i < list.size(); ++i) m->actions.push_back(readAction(*m, list[i], i));
        restore();
        return m;
    }

private:
    // Until the name is known to be good, mistakes are placed by index, such as "actions[2].name";
    // after that they are placed by the action's name.
    InputActionMap::Action readAction(const InputActionMap& m, const nlohmann::json& a, size_t index) {
        const std::string at = "actions[" + std::to_string(index) + "]";
        if (!a.is_object()) fail("", at, "an action is an object with name, type and bindings, got " + a.dump());
        if (!a.contains("name") || !a["name"].is_string() || a["name"].get<std::string>().empty())
            fail("", at + ".name", "expected the action's name");
        InputActionMap::Action act;
        act.name = a["name"].get<std::string>();
        // Only earlier actions are in the map at this point, so of two equal names the second is
        // the one reported.
        if (m.actionIndex(act.name) >= 0) fail("", at + ".name", "a second action named '" + act.name + "'");
        for (auto it = a.begin(); it != a.end(); ++it)
            if (it.key() != "name" && it.key() != "type" && it.key() != "bindings")
                fail(act.name, it.key(), "unknown key (expected name, type, bindings)");
        if (!a.contains("type") || !a["type"].is_string() ||
            !enumFromName<InputActionMap::ActionType>(a["type"].get<std::string>()))
            fail(act.name, "type", "unknown action type " + (a.contains("type") ? a["type"].dump() : std::string("(none)")) +
                                       " (one of: vector2, button)");
        act.type = *enumFromName<InputActionMap::ActionType>(a["type"].get<std::string>());
        // Bindings may be left out or be an empty list; such an action loads and evaluates to
        // zero, not pressed.
        if (a.contains("bindings")) {
            const auto& b = a["bindings"];
            if (!b.is_array()) fail(act.name, "bindings", "expected a list of bindings, got " + b.dump());
            for (size_t i = 0; i < b.size(); ++i)
                act.bindings.push_back(readBinding(act, b[i], "bindings[" + std::to_string(i) + "]"));
        }
        return act;
    }

    KeyCode readKey(const nlohmann::json& k, const std::string& action, const std::string& at) {
        std::optional<KeyCode> key;
        if (k.is_string()) key = enumFromName<KeyCode>(k.get<std::string>());
        // None is refused even if it has a name, because Input::feedKey drops it and the binding
        // could not fire.
        if (!key || *key == KeyCode::None) fail(action, at, "unknown key name " + k.dump());
        return *key;
    }

    float readNumber(const nlohmann::json& v, const std::string& action, const std::string& at) {
        if (!v.is_number()) fail(action, at, "expected a number, got " + v.dump());
        float f = v.get<float>();
        // A number such as 1e39 is valid JSON but too large for a float, so the check is made
        // after the conversion.
        if (!std::isfinite(f)) fail(action, at, "expected a finite number, got " + v.dump());
        return f;
    }

    // Finds the single source, reads its value, then the extra keys, then the scheme, and last
    // compares the result with the action's type. With several mistakes in one binding, this order
    // decides which is reported.
    Binding readBinding(const InputActionMap::Action& act, const nlohmann::json& b, const std::string& at) {
        const std::string& name = act.name;
        if (!b.is_object()) fail(name, at, "a binding is an object, got " + b.dump());
        const SourceKey* source = nullptr;
        for (auto& s : kSources)
            if (b.contains(s.key)) {
                if (source)
                    fail(name, at, std::string("a binding reads one source, this one has both '") + source->key +
                                       "' and '" + s.key + "'");
                source = &s;
            }
        if (!source) fail(name, at, "a binding needs one of keys, mouse, stick, key, button");
        const nlohmann::json& v = b[source->key];
        const std::string src = at + "." + source->key;
        Binding out;
        // Copies of the row's flag and extras, since mouse motion replaces both below.
        bool vector = source->vector;
        std::vector<std::string> extras;
        for (const char* e : source->extras)
            if (e) extras.emplace_back(e);
        const std::string key = source->key;
        if (key == "keys") {
            out.kind = Kind::Keys;
            if (!v.is_object()) fail(name, src, "expected {\"up\", \"down\", \"left\", \"right\"} key names, got " + v.dump());
            const char* dirs[] = {"up", "down", "left", "right"};
            for (auto it = v.begin(); it != v.end(); ++it)
                if (std::find_if(std::begin(dirs), std::end(dirs), [&](const char* d) { return it.key() == d; }) ==
                    std::end(dirs))
                    fail(name, src + "." + it.key(), "unknown key (expected up, down, left, right)");
            // All four directions are required. Their order here is the index order that
            // Binding::read() relies on: 0 up, 1 down, 2 left, 3 right.
            for (size_t i = 0; i < 4; ++i) {
                if (!v.contains(dirs[i])) fail(name, src, std::string("the '") + dirs[i] + "' key is missing");
                out.keys[i] = readKey(v[dirs[i]], name, src + "." + dirs[i]);
            }
        } else if (key == "mouse") {
            std::string m = v.is_string() ? v.get<std::string>() : "";
            if (m == "motion") {
                out.kind = Kind::MouseMotion;
                // The table's mouse row describes a button. Motion gives a 2D value instead and
                // takes a scale and invertY, but no deadzone.
                vector = true;
                extras = {"scale", "invertY"};
            } else if (auto mb = enumFromName<MouseButton>(m)) {
                out.kind = Kind::MouseButton;
                // The enum's value is used directly as the button number that
                // Input::getMouseButton() takes.
                out.mouseButton = static_cast<int>(*mb);
            } else {
                fail(name, src, "expected motion, left, right or middle, got " + v.dump());
            }
        } else if (key == "stick") {
            out.kind = Kind::Stick;
            // Set before the extra keys are read, so a "deadzone" in the binding replaces it. A
            // Binding on its own starts at 0.
            out.deadzone = InputActionMap::kDefaultDeadzone;
            std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s != "left" && s != "right") fail(name, src, "expected left or right, got " + v.dump());
            out.rightStick = s == "right";
        } else if (key == "key") {
            out.kind = Kind::Key;
            out.key = readKey(v, name, src);
        } else {
            out.kind = Kind::PadButton;
            std::optional<GamepadButton> pb;
            if (v.is_string()) pb = enumFromName<GamepadButton>(v.get<std::string>());
            if (!pb) fail(name, src, "unknown pad button " + v.dump());
            out.padButton = *pb;
        }

        // Runs after the source is read because only then are the allowed extras settled. For a
        // stick the message lists "scheme, stick, scale, deadzone, invertY".
        for (auto it = b.begin(); it != b.end(); ++it) {
            const std::string& k = it.key();
            if (k == "scheme" || k == source->key) continue;
            if (std::find(extras.begin(), extras.end(), k) == extras.end()) {
                std::string allowed = "scheme, " + key;
                for (auto& e : extras) allowed += ", " + e;
                fail(name, at + "." + k, "unknown key for this binding (expected " + allowed + ")");
            }
            if (k == "scale") {
                out.scale = readNumber(it.value(), name, at + ".scale");
                // A negative scale is accepted and turns both axes around.
                if (out.scale == 0.f) fail(name, at + ".scale", "a scale of 0 would never move the action");
            } else if (k == "deadzone") {
                out.deadzone = readNumber(it.value(), name, at + ".deadzone");
                // 1 is excluded because sticked() divides by 1 - deadzone.
                if (out.deadzone < 0.f || out.deadzone >= 1.f)
                    fail(name, at + ".deadzone", "expected a number from 0 up to (not including) 1, got " + it.value().dump());
            } else if (k == "invertY") {
                if (!it.value().is_boolean()) fail(name, at + ".invertY", "expected true or false, got " + it.value().dump());
                out.invertY = it.value().get<bool>();
            }
        }

        // The scheme must be written out even though the source implies it, and the check below
        // makes the two agree.
        if (!b.contains("scheme")) fail(name, at + ".scheme", "expected the control scheme (" + schemeNames() + ")");
        std::optional<ControlScheme> scheme;
        if (b["scheme"].is_string()) scheme = enumFromName<ControlScheme>(b["scheme"].get<std::string>());
        if (!scheme) fail(name, at + ".scheme", "unknown control scheme " + b["scheme"].dump() + " (one of: " + schemeNames() + ")");
        if (*scheme != source->scheme)
            fail(name, at + ".scheme", "a " + key + " binding belongs to " + std::string(enumName(source->scheme)) +
                                           ", not " + std::string(enumName(*scheme)));
        out.scheme = *scheme;

        bool wantVector = act.type == InputActionMap::ActionType::Vector2;
        // Keys, mouse motion and sticks fit only vector2 actions; a key, mouse button or pad
        // button fits only button actions.
        if (vector != wantVector)
            fail(name, src, std::string("this binding gives ") + (vector ? "a 2D value" : "a button") + " but '" + name +
                                "' is a " + (wantVector ? "vector2 action (bind keys, mouse motion or a stick)"
                                                        : "button action (bind a key, a mouse button or a pad button)"));
        return out;
    }

    CompileContext& ctx_;
    std::string object_;
    std::string field_;
    bool fileMode_;
};

float sticked(float m, float deadzone) {
    // Past the deadzone the stick's travel is spread over 0..1 again, so a slight push gives
    // a slight value instead of jumping to the deadzone's edge.
    if (m <= deadzone) return 0.f;
    // With a deadzone of 0.2, a length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The cap matters
    // because the axes are clamped one by one, so a diagonal can be longer than 1.
    return (std::min(m, 1.f) - deadzone) / (1.f - deadzone);
}

}  // namespace

Vec2 InputActionMap::Binding::read(const Input& in) const {
    switch (kind) {
        case Kind::Keys: {
            // Opposite keys held together cancel to 0 on their axis. Up and right give (1, 1),
            // which is shortened to about (0.71, 0.71).
            Vec2 v{(in.getKey(keys[3]) ? 1.f : 0.f) - (in.getKey(keys[2]) ? 1.f : 0.f),
                   (in.getKey(keys[0]) ? 1.f : 0.f) - (in.getKey(keys[1]) ? 1.f : 0.f)};
            // Two keys at once point the same distance as one: running diagonally is not faster.
            return v.sqrLength() > 1.f ? v.normalized() : v;
        }
        case Kind::MouseMotion: {
            // This is the frame's whole motion in scaled pixels, with no upper limit, so it can be
            // far longer than 1.
            Vec2 d = in.mouseDelta() * scale;
            return invertY ? Vec2{d.x, -d.y} : d;
        }
        case Kind::Stick: {
            Vec2 s = rightStick ? in.rightStick() : in.leftStick();
            float m = s.length();
            float r = sticked(m, deadzone);
            // Also keeps the division below from dividing by zero: a centred stick has length 0,
            // which is never past the deadzone.
            if (r == 0.f) return {};
            // Changes the length and keeps the direction. A stick at (0.3, 0.4) has length 0.5;
            // with deadzone 0.2, r is 0.375, the factor is 0.75 and the result is (0.225, 0.3) at
            // scale 1.
            Vec2 v = s * (r / m * scale);
            return invertY ? Vec2{v.x, -v.y} : v;
        }
        // Held buttons give a vector of length 1 so that evaluate() can compare all kinds by
        // length.
        case Kind::Key: return in.getKey(key) ? Vec2{1.f, 0.f} : Vec2{};
        case Kind::MouseButton: return in.getMouseButton(mouseButton) ? Vec2{1.f, 0.f} : Vec2{};
        case Kind::PadButton: return in.getPadButton(padButton) ? Vec2{1.f, 0.f} : Vec2{};
    }
    return {};
}

// Returns -1 when there is no such action; the check for duplicate names depends on it.
int InputActionMap::actionIndex(const std::string& name) const {
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].name == name) return static_cast<int>(i);
    return -1;
}

InputValue InputActionMap::evaluate(const Action& action, ControlScheme scheme, const Input& in) const {
    Vec2 best{};
    float bestSq = 0.f;
    for (const Binding& b : action.bindings) {
        if (b.scheme != scheme) continue;
        Vec2 v = b.read(in);
        float sq = v.sqrLength();
        // Squared lengths order the same as lengths and save the root. Keys at (1, 0) lose to
        // motion of (3, 4), 1 against 25. Being strict, the test keeps the earlier of two equals
        // and leaves zero values out.
        if (sq > bestSq) {
            best = v;
            bestSq = sq;
        }
    }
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
                // The first binding of a stick replaces the default and later ones can only lower
                // it. Without bound, a lone deadzone of 0.3 would lose to the default 0.15.
                // Bindings of 0.3 and 0.1 give 0.1, and one that names no deadzone counts with the
                // default.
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
    // The last argument is the message text naming the two accepted forms, a file name or a map
    // object.
    return NamedContentFile<InputActionMap>::field(j, ctx, "input", "bindings file",
                                                   "expected the name of a bindings file under input/ or a bindings map object");
}

}  // namespace lw
