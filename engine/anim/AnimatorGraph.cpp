/*
 * Turns animator graph JSON into an AnimatorGraph whose transitions and conditions refer to states
 * and parameters by index, stopping at the first mistake with its location. One GraphReader
 * handles one graph in a fixed order: parameters, state names, state bodies, any-state
 * transitions, default state. The order matters because later parts look up names stored by
 * earlier ones. The CompileContext is shared with the caller, so the reader moves its location
 * while it works and puts it back at the end.
 */
#include "engine/anim/AnimatorGraph.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Blueprint.h"
#include "engine/core/CompileContext.h"
#include "engine/core/ContentError.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/NamedContentFile.h"

namespace lw {

// Returns the first match, or -1 for an unknown name. Conditions store this index instead of the
// name, so the order of parameters must not change once a condition has been read.
int AnimatorGraph::parameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Same contract as parameterIndex(). Transition targets and defaultState hold these indices, so
// reordering states afterwards would redirect them.
int AnimatorGraph::stateIndex(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Reads one graph and reports mistakes where they are: in a graph file the state stands
// in for the object; in a graph written inside a scene or template the scene object is the
// object and the path into the graph follows the field name.
class GraphReader {
public:
    // The object path is copied now because locate() replaces it in the context in file mode and
    // restore() needs the first value. fileMode_ is derived from field_, which relies on field_
    // being declared before it.
    GraphReader(CompileContext& ctx, std::string field)
        : ctx_(ctx), object_(ctx.objectPath()), field_(std::move(field)), fileMode_(field_.empty()) {}

    // Sets the location first, since the context reports the one it holds. Control does not come
    // back, so callers may use a checked value without an else.
    [[noreturn]] void fail(const std::string& state, const std::string& sub, const std::string& reason) {
        locate(state, sub);
        ctx_.fail(reason);
    }
    // For state Idle and sub transitions[0].to, file mode gives the object Idle and the field
    // transitions[0].to. With the field controller, the object stays the scene object and the
    // field becomes controller.states[Idle].transitions[0].to.
    void locate(const std::string& state, const std::string& sub) {
        if (fileMode_) {
            ctx_.setLocation(state, sub);
            return;
        }
        std::string f = field_;
        if (!state.empty()) f += ".states[" + state + "]";
        if (!sub.empty()) f += "." + sub;
        ctx_.setLocation(object_, f);
    }
    void restore() { ctx_.setLocation(object_, field_); }

    std::shared_ptr<AnimatorGraph> read(const nlohmann::json& j) {
        auto g = std::make_shared<AnimatorGraph>();
        g->source = ctx_.file();
        if (!j.is_object()) fail("", "", "an animator graph is a JSON object, got " + j.dump());
        // Unknown keys are refused before anything is read, so a misspelt key such as anystate
        // gives an error instead of a graph that silently lacks those transitions.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "parameters" && it.key() != "states" && it.key() != "anyState" && it.key() != "defaultState")
                fail("", it.key(), "unknown key (expected parameters, states, anyState, defaultState)");
        readParameters(*g, j);
        readStates(*g, j);
        if (j.contains("anyState")) {
            const auto& a = j["anyState"];
            if (!a.is_array()) fail("", "anyState", "expected a list of transitions");
            for (size_t i = 0; i < a.size(); ++i)
                g->anyState.push_back(readTransition(*g, a[i], "", "anyState[" + std::to_string(i) + "]", true));
        }
        // Without this key defaultState keeps its initial 0, the first state in the list, which
        // exists because readStates() refuses an empty list.
        if (j.contains("defaultState")) {
            const auto& d = j["defaultState"];
            if (!d.is_string()) fail("", "defaultState", "expected a state name, got " + d.dump());
            g->defaultState = g->stateIndex(d.get<std::string>());
            if (g->defaultState < 0) fail("", "defaultState", "unknown state '" + d.get<std::string>() + "'");
        }
        // Errors the caller reports later must not be pinned to the last behaviour field that was
        // read.
        restore();
        return g;
    }

private:
    // Accepts a short form, "isChasing": "bool", and a long form, an object with type and default.
    // nlohmann::json iterates objects sorted by key, so parameter indices need not follow the
    // order in the file.
    void readParameters(AnimatorGraph& g, const nlohmann::json& j) {
        if (!j.contains("parameters")) return;
        const auto& ps = j["parameters"];
        if (!ps.is_object()) fail("", "parameters", "expected an object of name: \"bool\" or \"trigger\"");
        for (auto it = ps.begin(); it != ps.end(); ++it) {
            AnimatorGraph::Parameter p;
            p.name = it.key();
            const std::string where = "parameters." + p.name;
            if (p.name.empty()) fail("", "parameters", "a parameter needs a name");
            // Holds the whole value for the short form and the inner type for the long one, so the
            // comparison below serves both. A long form without type leaves null here and ends in
            // the error below.
            nlohmann::json type = it.value();
            if (it.value().is_object()) {
                for (auto k = it.value().begin(); k != it.value().end(); ++k)
                    if (k.key() != "type" && k.key() != "default") fail("", where, "unknown key '" + k.key() + "'");
                type = it.value().value("type", nlohmann::json());
                if (it.value().contains("default")) {
                    if (!it.value()["default"].is_boolean()) fail("", where + ".default", "expected true or false");
                    p.defaultValue = it.value()["default"].get<bool>();
                }
            }
            if (type == "bool")
                p.type = AnimatorGraph::ParameterType::Bool;
            else if (type == "trigger")
                p.type = AnimatorGraph::ParameterType::Trigger;
            else
                fail("", where, "expected \"bool\" or \"trigger\", got " + type.dump());
            if (p.type == AnimatorGraph::ParameterType::Trigger && p.defaultValue)
                fail("", where + ".default", "a trigger starts unset");
            g.parameters.push_back(p);
        }
    }

    void readStates(AnimatorGraph& g, const nlohmann::json& j) {
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
            fail("", "states", "a graph needs a list of at least one state");
        const auto& ss = j["states"];
        // Names first, so transitions may lead to states further down the list.
        std::set<std::string> names;
        for (size_t i = 0; i < ss.size(); ++i) {
            const auto& s = ss[i];
            std::string at = "states[" + std::to_string(i) + "]";
            if (!s.is_object()) fail("", at, "a state is a JSON object, got " + s.dump());
            if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
                fail("", at + ".name", "a state needs a name");
            AnimatorGraph::State st;
            st.name = s["name"].get<std::string>();
            // second is false when the name is already in the set. Names must be unique because
            // stateIndex() returns the first match, so a later state of the same name could not be
            // reached by a transition.
            if (!names.insert(st.name).second) fail(st.name, "name", "a second state named '" + st.name + "'");
            g.states.push_back(st);
        }
        // Entry i of the JSON is state i of the graph, because the first pass added one state per
        // entry or failed. readState() holds a reference into g.states, so nothing may add states
        // during this loop.
        for (size_t i = 0; i < ss.size(); ++i) readState(g, g.states[i], ss[i]);
    }

    // Fills in a state whose name is already set. Absent keys keep the defaults of
    // AnimatorGraph::State, such as length 1 and loop true.
    void readState(AnimatorGraph& g, AnimatorGraph::State& st, const nlohmann::json& s) {
        const std::string& n = st.name;
        for (auto it = s.begin(); it != s.end(); ++it) {
            const std::string& k = it.key();
            const auto& v = it.value();
            if (k == "name") continue;
            if (k == "clip") {
                if (!v.is_string()) fail(n, k, "expected a clip name, got " + v.dump());
                st.clip = v.get<std::string>();
            } else if (k == "length") {
                if (!v.is_number() || v.get<double>() <= 0.0) fail(n, k, "expected seconds above 0, got " + v.dump());
                st.length = v.get<float>();
            } else if (k == "speed") {
                if (!v.is_number() || v.get<double>() < 0.0) fail(n, k, "expected a speed of 0 or more, got " + v.dump());
                st.speed = v.get<float>();
            } else if (k == "loop" || k == "final") {
                if (!v.is_boolean()) fail(n, k, "expected true or false, got " + v.dump());
                (k == "loop" ? st.loop : st.final) = v.get<bool>();
            } else if (k == "transitions") {
                if (!v.is_array()) fail(n, k, "expected a list of transitions");
                for (size_t i = 0; i < v.size(); ++i)
                    st.transitions.push_back(
                        readTransition(g, v[i], n, "transitions[" + std::to_string(i) + "]", false));
            } else if (k == "behaviours") {
                if (!v.is_array()) fail(n, k, "expected a list of behaviours");
                for (size_t i = 0; i < v.size(); ++i)
                    st.behaviours.push_back(readBehaviour(v[i], n, "behaviours[" + std::to_string(i) + "]"));
            } else {
                fail(n, k, "unknown key (expected name, clip, length, speed, loop, final, transitions, behaviours)");
            }
        }
        // Tested after the loop because both keys must have been read, whatever their order. An
        // empty transitions list on a final state is accepted.
        if (st.final && !st.transitions.empty()) fail(n, "transitions", "a final state has no transitions");
    }

    // Serves a state's own list and the any-state list, with anyState choosing the rules. Names
    // are resolved to indices on the spot, so g must already hold all parameters and state names.
    AnimatorGraph::Transition readTransition(const AnimatorGraph& g, const nlohmann::json& t, const std::string& state,
                                             const std::string& at, bool anyState) {
        AnimatorGraph::Transition tr;
        if (!t.is_object()) fail(state, at, "a transition is a JSON object, got " + t.dump());
        // These record that a key was written, not its value, so an explicit hasExitTime of false
        // can be told apart from a missing one.
        bool exitTimeGiven = false, hasExitTimeGiven = false;
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string& k = it.key();
            const auto& v = it.value();
            const std::string where = at + "." + k;
            if (k == "to") {
                if (!v.is_string()) fail(state, where, "expected a state name, got " + v.dump());
                tr.to = g.stateIndex(v.get<std::string>());
                if (tr.to < 0) fail(state, where, "unknown state '" + v.get<std::string>() + "'");
            } else if (k == "conditions") {
                if (!v.is_array()) fail(state, where, "expected a list like [\"isChasing\", \"!isAttacking\"]");
                for (size_t i = 0; i < v.size(); ++i)
                    tr.conditions.push_back(readCondition(g, v[i], state, where + "[" + std::to_string(i) + "]"));
            } else if (k == "hasExitTime" || k == "canTransitionToSelf") {
                if (!v.is_boolean()) fail(state, where, "expected true or false, got " + v.dump());
                if (k == "canTransitionToSelf" && !anyState)
                    fail(state, where, "only transitions from any state can lead to the state they leave");
                if (k == "hasExitTime") {
                    tr.hasExitTime = v.get<bool>();
                    hasExitTimeGiven = true;
                } else {
                    tr.canTransitionToSelf = v.get<bool>();
                }
            } else if (k == "exitTime" || k == "duration") {
                if (!v.is_number() || v.get<double>() < 0.0) fail(state, where, "expected a number of 0 or more, got " + v.dump());
                if (k == "exitTime") {
                    tr.exitTime = v.get<float>();
                    exitTimeGiven = true;
                } else {
                    tr.duration = v.get<float>();
                }
            } else {
                fail(state, where, "unknown key (expected to, conditions, hasExitTime, exitTime, duration" +
                                       std::string(anyState ? ", canTransitionToSelf)" : ")"));
            }
        }
        // Still -1 only when the to key is absent, since an unknown name has already failed above.
        if (tr.to < 0) fail(state, at + ".to", "a transition needs a target state");
        // An exit time written down is meant to be used.
        if (exitTimeGiven && !hasExitTimeGiven) tr.hasExitTime = true;
        // A state's own transition may rest on an exit time alone: {"to": "Idle", "exitTime": 0.9}
        // passes because hasExitTime was just set to true, but adding "hasExitTime": false makes
        // it fail. An any-state transition needs a condition even with an exit time.
        if (tr.conditions.empty() && (anyState || !tr.hasExitTime))
            fail(state, at, anyState ? "a transition from any state needs conditions"
                                     : "a transition needs conditions or an exit time");
        return tr;
    }

    // "!isAttacking" gives value false and looks up isAttacking, while "isChasing" keeps value
    // true. A lone "!" is refused like an empty string because no name would be left.
    AnimatorGraph::Condition readCondition(const AnimatorGraph& g, const nlohmann::json& c, const std::string& state,
                                           const std::string& where) {
        if (!c.is_string() || c.get<std::string>().empty() || c.get<std::string>() == "!")
            fail(state, where, "expected a parameter name, or \"!name\" for a bool that must be false; got " + c.dump());
        std::string name = c.get<std::string>();
        AnimatorGraph::Condition cond;
        if (name[0] == '!') {
            cond.value = false;
            name = name.substr(1);
        }
        cond.parameter = g.parameterIndex(name);
        if (cond.parameter < 0) fail(state, where, "unknown parameter '" + name + "'");
        if (!cond.value && g.parameters[static_cast<size_t>(cond.parameter)].type == AnimatorGraph::ParameterType::Trigger)
            fail(state, where, "trigger '" + name + "' can only be tested for being set");
        return cond;
    }

    // Resolves the type by name, then compiles each other key into an applier that can write the
    // value into a behaviour instance later. A field that is not mentioned gets no applier and so
    // is not written.
    AnimatorGraph::BehaviourSetup readBehaviour(const nlohmann::json& b, const std::string& state, const std::string& at) {
        if (!b.is_object() || !b.contains("type") || !b["type"].is_string())
            fail(state, at, "a behaviour is {\"type\": name, field: value, ...}, got " + b.dump());
        std::string type = b["type"].get<std::string>();
        AnimatorGraph::BehaviourSetup setup;
        // The lookup may first run pending reflect functions, see BehaviourRegistry::find(). The
        // registry owns the entry, and the graph just points to it.
        setup.type = BehaviourRegistry::instance().find(type);
        if (!setup.type) fail(state, at + ".type", "unknown state behaviour '" + type + "'");
        for (auto it = b.begin(); it != b.end(); ++it) {
            if (it.key() == "type") continue;
            const BehaviourFieldInfo* f = setup.type->field(it.key());
            if (!f) fail(state, at + "." + it.key(), "behaviour '" + type + "' has no field '" + it.key() + "'");
            // The field's compile function is given the context but not this reader's path, so the
            // location has to be set before the call. Otherwise a bad value would be reported at
            // whatever place was set last.
            locate(state, at + "." + it.key());
            setup.fields.push_back(f->compile(it.value(), ctx_));
        }
        return setup;
    }

    CompileContext& ctx_;
    std::string object_;
    std::string field_;
    bool fileMode_;
};

}  // namespace

std::shared_ptr<const AnimatorGraph> AnimatorGraph::compile(const nlohmann::json& j, CompileContext& ctx,
                                                            const std::string& field) {
    GraphReader r(ctx, field);
    return r.read(j);
}

std::shared_ptr<const AnimatorGraph> AnimatorGraph::load(const std::string& name, ContentLibrary& library,
                                                         const std::string& referringFile,
                                                         const std::string& referringObject,
                                                         const std::string& referringField) {
    return NamedContentFile<AnimatorGraph>::load("animators", "animator graph", name, library, referringFile,
                                                 referringObject, referringField);
}

std::shared_ptr<const AnimatorGraph> FieldCodec<std::shared_ptr<const AnimatorGraph>>::read(const nlohmann::json& j,
                                                                                             CompileContext& ctx) {
    return NamedContentFile<AnimatorGraph>::value(j, ctx, "animators", "animator graph",
                                                  "expected the name of a graph under animators/ or a graph object");
}

FieldWriter<std::shared_ptr<const AnimatorGraph>> FieldCodec<std::shared_ptr<const AnimatorGraph>>::compile(
    const nlohmann::json& j, CompileContext& ctx) {
    // The JSON is read and checked now, so a bad graph fails while content is compiled, not when
    // the field is written.
    return constantWriter(read(j, ctx));
}

}  // namespace lw
