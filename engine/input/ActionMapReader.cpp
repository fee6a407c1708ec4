/*
 * Turns a JSON bindings map into an InputActionMap, stopping at the first thing it cannot accept.
 * read goes through the actions and readAction through the bindings of one; readBinding finds the
 * source key, parses its value, then the options and the scheme, and last checks that the result
 * suits the action's type. The kSources table gives a source's scheme, its kind of value and its
 * options. Errors go through fail, which first points the compile context at the offending spot;
 * the parsing code relies on that call not returning.
 */
#include "engine/input/ActionMapReader.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/CompileContext.h"

namespace lw {

using Kind = InputActionMap::Binding::Kind;

// One way of binding, named by the JSON key that selects it. A binding must hold exactly one of
// these keys.
struct ActionMapReader::Source {
    const char* key;
    ControlScheme scheme;
    bool vector;            // drives a vector2 action (otherwise a button action)
    const char* extras[3];  // the other keys this kind of binding takes
};

// Unfilled extras are null, and readSource skips them. A new row also needs a branch in
// readSource, where the last else takes whatever remains for a pad button, and a mention in
// findSource's error text.
const ActionMapReader::Source ActionMapReader::kSources[] = {
    {"keys", ControlScheme::KeyboardMouse, true, {}},
    {"mouse", ControlScheme::KeyboardMouse, false, {}},  // a button, or motion (see readSource)
    {"stick", ControlScheme::Gamepad, true, {"scale", "deadzone", "invertY"}},
    {"key", ControlScheme::KeyboardMouse, false, {}},
    {"button", ControlScheme::Gamepad, false, {}},
};

namespace {

// Built from the enum's own member table, so the messages keep up when a scheme is added.
std::string schemeNames() {
    std::string names;
    for (auto& [v, n] : EnumTraits<ControlScheme>::members) names += (names.empty() ? "" : ", ") + std::string(n);
    return names;
}

}  // namespace

// The object path is kept now because locate overwrites the context's location later. An empty
// field means the map is a file of its own; that test reads the member field_, as the parameter
// has been moved from.
ActionMapReader::ActionMapReader(CompileContext& ctx, std::string field)
    : ctx_(ctx), object_(ctx.objectPath()), field_(std::move(field)), fileMode_(field_.empty()) {}

// Callers count on this not returning: readScheme, for one, dereferences an empty optional right
// after it if it does.
void ActionMapReader::fail(const std::string& action, const std::string& sub, const std::string& reason) {
    locate(action, sub);
    ctx_.fail(reason);
}

// In a file of its own the action and sub-path are the location. Inside an object they are
// appended to the field: field "controls", action "Move" and sub "bindings[0].stick" give
// "controls.actions[Move].bindings[0].stick".
void ActionMapReader::locate(const std::string& action, const std::string& sub) {
    if (fileMode_) {
        ctx_.setLocation(action, sub);
        return;
    }
    std::string f = field_;
    if (!action.empty()) f += ".actions[" + action + "]";
    if (!sub.empty()) f += "." + sub;
    ctx_.setLocation(object_, f);
}

// Puts the context back where the constructor found it, so that later errors are not blamed on the
// last action read. read calls it on success; after an error the location stays on the fault.
void ActionMapReader::restore() { ctx_.setLocation(object_, field_); }

std::shared_ptr<InputActionMap> ActionMapReader::read(const nlohmann::json& j) {
    auto m = std::make_shared<InputActionMap>();
    m->source = ctx_.file();
    if (!j.is_object()) fail("", "", "a bindings map is a JSON object, got " + j.dump());
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "actions") fail("", it.key(), "unknown key (expected actions)");
    // The contains test has to come first: j is const, and operator[] on a const JSON object is
    // undefined for a missing key. An empty list is refused as well.
    if (!j.contains("actions") || !j["actions"].is_array() || j["actions"].empty())
        fail("", "actions", "expected a list of one or more actions");
    const auto& list = j["actions"];
    // Actions are added one at a time, so readAction can look for a duplicate name among those
    // already in the map.
    for (size_t i = 0; i < list.size(); ++i) m->actions.push_back(readAction(*m, list[i], i));
    restore();
    return m;
}

// The name is read first because later errors are located by it. Until it is known to be present
// and unique, errors use the position instead, such as "actions[2].name".
InputActionMap::Action ActionMapReader::readAction(const InputActionMap& m, const nlohmann::json& a, size_t index) {
    const std::string at = "actions[" + std::to_string(index) + "]";
    if (!a.is_object()) fail("", at, "an action is an object with name, type and bindings, got " + a.dump());
    if (!a.contains("name") || !a["name"].is_string() || a["name"].get<std::string>().empty())
        fail("", at + ".name", "expected the action's name");
    Action act;
    act.name = a["name"].get<std::string>();
    if (m.actionIndex(act.name) >= 0) fail("", at + ".name", "a second action named '" + act.name + "'");
    for (auto it = a.begin(); it != a.end(); ++it)
        if (it.key() != "name" && it.key() != "type" && it.key() != "bindings")
            fail(act.name, it.key(), "unknown key (expected name, type, bindings)");
    // A missing type and an unknown one share this error, with "(none)" printed for the missing
    // one. Past this point the enum lookup is known to succeed, so its result can be dereferenced.
    if (!a.contains("type") || !a["type"].is_string() ||
        !enumFromName<InputActionMap::ActionType>(a["type"].get<std::string>()))
        fail(act.name, "type", "unknown action type " + (a.contains("type") ? a["type"].dump() : std::string("(none)")) +
                                   " (one of: vector2, button)");
    act.type = *enumFromName<InputActionMap::ActionType>(a["type"].get<std::string>());
    // Bindings are optional: an action without the key, or with an empty list, is kept and has
    // none.
    if (a.contains("bindings")) {
        const auto& b = a["bindings"];
        if (!b.is_array()) fail(act.name, "bindings", "expected a list of bindings, got " + b.dump());
        for (size_t i = 0; i < b.size(); ++i)
            act.bindings.push_back(readBinding(act, b[i], "bindings[" + std::to_string(i) + "]"));
    }
    return act;
}

// The order matters. The source decides which options are allowed, and readSource sets the stick's
// default deadzone, which readOptions may then replace.
InputActionMap::Binding ActionMapReader::readBinding(const Action& act, const nlohmann::json& b,
                                                     const std::string& at) {
    const std::string& name = act.name;
    if (!b.is_object()) fail(name, at, "a binding is an object, got " + b.dump());
    const Source& source = findSource(name, b, at);
    const std::string src = at + "." + source.key;
    Binding out;
    Gives gives = readSource(name, source, b[source.key], src, out);
    readOptions(name, b, at, source, gives.extras, out);
    out.scheme = readScheme(name, b, at, source);
    checkGives(act, gives.vector, src);
    return out;
}

// Goes through the whole table even after a match, to catch a binding with two sources. With both
// "key" and "button" present, the error names them in table order. The reference returned points
// into the static table.
const ActionMapReader::Source& ActionMapReader::findSource(const std::string& action, const nlohmann::json& b,
                                                           const std::string& at) {
    const Source* source = nullptr;
    for (auto& s : kSources)
        if (b.contains(s.key)) {
            if (source)
                fail(action, at, std::string("a binding reads one source, this one has both '") + source->key + "' and '" +
                                     s.key + "'");
            source = &s;
        }
    if (!source) fail(action, at, "a binding needs one of keys, mouse, stick, key, button");
    return *source;
}

// Starts from what the table row says the source gives and fills the matching fields of out. Mouse
// motion alone departs from its row, turning a button into a 2D value with options of its own.
ActionMapReader::Gives ActionMapReader::readSource(const std::string& action, const Source& source,
                                                   const nlohmann::json& v, const std::string& at, Binding& out) {
    Gives gives{source.vector, {}};
    for (const char* e : source.extras)
        if (e) gives.extras.emplace_back(e);
    const std::string key = source.key;
    if (key == "keys") {
        readKeys(action, v, at, out);
    } else if (key == "mouse") {
        // Motion moves a 2D value and may be scaled; a mouse button is a button.
        if (readMouse(action, v, at, out)) gives = {true, {"scale", "invertY"}};
    } else if (key == "stick") {
        readStick(action, v, at, out);
    } else if (key == "key") {
        out.kind = Kind::Key;
        out.key = readKey(v, action, at);
    } else {
        readPadButton(action, v, at, out);
    }
    return gives;
}

// Needs all four directions and refuses others, so a misspelt one is reported as unknown instead
// of as missing. The keys are stored in the order up, down, left, right, at indexes 0 to 3.
void ActionMapReader::readKeys(const std::string& action, const nlohmann::json& v, const std::string& at,
                               Binding& out) {
    out.kind = Kind::Keys;
    if (!v.is_object()) fail(action, at, "expected {\"up\", \"down\", \"left\", \"right\"} key names, got " + v.dump());
    const char* dirs[] = {"up", "down", "left", "right"};
    for (auto it = v.begin(); it != v.end(); ++it)
        if (std::find_if(std::begin(dirs), std::end(dirs), [&](const char* d) { return it.key() == d; }) ==
            std::end(dirs))
            fail(action, at + "." + it.key(), "unknown key (expected up, down, left, right)");
    for (size_t i = 0; i < 4; ++i) {
        if (!v.contains(dirs[i])) fail(action, at, std::string("the '") + dirs[i] + "' key is missing");
        out.keys[i] = readKey(v[dirs[i]], action, at + "." + dirs[i]);
    }
}

// Returns true for motion and false for a button, which tells readSource whether to replace the
// table's answer. Motion is tested first, before the text is looked up as a button name.
bool ActionMapReader::readMouse(const std::string& action, const nlohmann::json& v, const std::string& at,
                                Binding& out) {
    std::string m = v.is_string() ? v.get<std::string>() : "";
    if (m == "motion") {
        out.kind = Kind::MouseMotion;
        return true;
    }
    auto mb = enumFromName<MouseButton>(m);
    if (!mb) fail(action, at, "expected motion, left, right or middle, got " + v.dump());
    out.kind = Kind::MouseButton;
    out.mouseButton = static_cast<int>(*mb);
    return false;
}

void ActionMapReader::readStick(const std::string& action, const nlohmann::json& v, const std::string& at,
                                Binding& out) {
    out.kind = Kind::Stick;
    // Set before readOptions runs, so a deadzone given in the file wins over it.
    out.deadzone = InputActionMap::kDefaultDeadzone;
    std::string s = v.is_string() ? v.get<std::string>() : "";
    if (s != "left" && s != "right") fail(action, at, "expected left or right, got " + v.dump());
    out.rightStick = s == "right";
}

void ActionMapReader::readPadButton(const std::string& action, const nlohmann::json& v, const std::string& at,
                                    Binding& out) {
    out.kind = Kind::PadButton;
    // Stays empty both for a value that is not a string and for an unknown name, so one message
    // covers the two.
    std::optional<GamepadButton> pb;
    if (v.is_string()) pb = enumFromName<GamepadButton>(v.get<std::string>());
    if (!pb) fail(action, at, "unknown pad button " + v.dump());
    out.padButton = *pb;
}

void ActionMapReader::readOptions(const std::string& action, const nlohmann::json& b, const std::string& at,
                                  const Source& source, const std::vector<std::string>& extras, Binding& out) {
    const std::string key = source.key;
    for (auto it = b.begin(); it != b.end(); ++it) {
        const std::string& k = it.key();
        if (k == "scheme" || k == key) continue;
        // Options the source does not take are refused here, so the branches below need not ask
        // whether theirs applies. A deadzone on mouse motion fails with "expected scheme, mouse,
        // scale, invertY". A new option needs a branch below too, or it would be accepted and
        // ignored.
        if (std::find(extras.begin(), extras.end(), k) == extras.end()) {
            std::string allowed = "scheme, " + key;
            for (auto& e : extras) allowed += ", " + e;
            fail(action, at + "." + k, "unknown key for this binding (expected " + allowed + ")");
        }
        if (k == "scale") {
            out.scale = readNumber(it.value(), action, at + ".scale");
            // Negative scales pass; zero alone is refused.
            if (out.scale == 0.f) fail(action, at + ".scale", "a scale of 0 would never move the action");
        } else if (k == "deadzone") {
            out.deadzone = readNumber(it.value(), action, at + ".deadzone");
            // The upper end is open: 0 and 0.99 pass, 1 does not.
            if (out.deadzone < 0.f || out.deadzone >= 1.f)
                fail(action, at + ".deadzone",
                     "expected a number from 0 up to (not including) 1, got " + it.value().dump());
        } else if (k == "invertY") {
            if (!it.value().is_boolean())
                fail(action, at + ".invertY", "expected true or false, got " + it.value().dump());
            out.invertY = it.value().get<bool>();
        }
    }
}

// The scheme must be written out although the source implies it, and the two must agree: a "key"
// binding marked as Gamepad is an error.
ControlScheme ActionMapReader::readScheme(const std::string& action, const nlohmann::json& b, const std::string& at,
                                          const Source& source) {
    if (!b.contains("scheme")) fail(action, at + ".scheme", "expected the control scheme (" + schemeNames() + ")");
    std::optional<ControlScheme> scheme;
    if (b["scheme"].is_string()) scheme = enumFromName<ControlScheme>(b["scheme"].get<std::string>());
    if (!scheme)
        fail(action, at + ".scheme",
             "unknown control scheme " + b["scheme"].dump() + " (one of: " + schemeNames() + ")");
    if (*scheme != source.scheme)
        fail(action, at + ".scheme", "a " + std::string(source.key) + " binding belongs to " +
                                         std::string(enumName(source.scheme)) + ", not " +
                                         std::string(enumName(*scheme)));
    return *scheme;
}

// A vector2 action takes 2D values and a button action takes buttons, with no conversion between
// them. A stick bound to a button action is reported at the stick's own path.
void ActionMapReader::checkGives(const Action& act, bool vector, const std::string& at) {
    bool wantVector = act.type == InputActionMap::ActionType::Vector2;
    if (vector != wantVector)
        fail(act.name, at, std::string("this binding gives ") + (vector ? "a 2D value" : "a button") + " but '" +
                               act.name + "' is a " +
                               (wantVector ? "vector2 action (bind keys, mouse motion or a stick)"
                                           : "button action (bind a key, a mouse button or a pad button)"));
}

KeyCode ActionMapReader::readKey(const nlohmann::json& k, const std::string& action, const std::string& at) {
    std::optional<KeyCode> key;
    if (k.is_string()) key = enumFromName<KeyCode>(k.get<std::string>());
    // None has a place in the enum but is no key to bind, so it is refused like an unknown name.
    if (!key || *key == KeyCode::None) fail(action, at, "unknown key name " + k.dump());
    return *key;
}

float ActionMapReader::readNumber(const nlohmann::json& v, const std::string& action, const std::string& at) {
    if (!v.is_number()) fail(action, at, "expected a number, got " + v.dump());
    float f = v.get<float>();
    // A JSON number can be finite as a double and still be too large for a float, such as 1e300,
    // so the check is made on the converted value.
    if (!std::isfinite(f)) fail(action, at, "expected a finite number, got " + v.dump());
    return f;
}

}  // namespace lw
