#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/anim/BehaviourRegistry.h"
#include "engine/core/FieldCodec.h"

namespace lw {

class CompileContext;
class ContentLibrary;

// A checked animator state machine: parameters, states with their clip slot, length,
// transitions and behaviours, and the transitions that leave any state. Graphs are shared
// between animators; the per-animator state (parameter values, current state, behaviour
// instances) lives in Animator.
class AnimatorGraph {
public:
    enum class ParameterType { Bool, Trigger };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool defaultValue = false;  // bools only
    };
    struct Condition {
        int parameter = -1;
        bool value = true;  // a bool must equal this; a trigger must be set
    };
    struct Transition {
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.f;  // normalized time of the source state
        float duration = 0.f;  // blend between the two poses, in seconds
        bool canTransitionToSelf = false;  // any-state transitions only
    };
    struct BehaviourSetup {
        const BehaviourTypeInfo* type = nullptr;
        std::vector<BehaviourFieldApplier> fields;
    };
    struct State {
        std::string name;
        std::string clip;     // the clip whose pose the state plays
        float length = 1.f;   // seconds of one run of the clip
        float speed = 1.f;
        bool loop = true;
        bool final = false;   // nothing leaves it, any-state transitions included, until a rebind
        std::vector<Transition> transitions;
        std::vector<BehaviourSetup> behaviours;
    };

    std::string source;  // where it was read from, for messages
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> anyState;
    int defaultState = 0;

    int parameterIndex(const std::string& name) const;
    int stateIndex(const std::string& name) const;

    // Checks a graph written in content. Errors name ctx's file and object with `field`
    // and the path inside the graph; for a graph file of its own, pass a context for that
    // file and an empty field, and the state stands in for the object.
    static std::shared_ptr<const AnimatorGraph> compile(const nlohmann::json& j, CompileContext& ctx,
                                                        const std::string& field);
    // A graph file animators/<name>.json under the content root, read and checked once per
    // library. Throws ContentError.
    static std::shared_ptr<const AnimatorGraph> load(const std::string& name, ContentLibrary& library,
                                                     const std::string& referringFile,
                                                     const std::string& referringObject,
                                                     const std::string& referringField);
};

// An animator's "controller": the name of a graph file under animators/, or a graph
// written in place.
template <>
struct FieldCodec<std::shared_ptr<const AnimatorGraph>> {
    static std::shared_ptr<const AnimatorGraph> read(const nlohmann::json& j, CompileContext& ctx);
    static FieldWriter<std::shared_ptr<const AnimatorGraph>> compile(const nlohmann::json& j, CompileContext& ctx);
};

}  // namespace lw
