#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorGraph.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/Pose.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class CompileContext;

// Runs a state machine graph for one object: bool and trigger parameters, the current
// state and its normalized time, transitions, and this animator's own instances of the
// graph's state behaviours. The animation service steps every active, enabled animator
// once per frame by the game-time step; evaluate() steps one at once.
//
// One step: enter the default state if none is current yet; advance the state's time;
// take the first transition whose conditions hold (any-state ones first, then the
// current state's, each list in order): exit hooks of the old state, enter hooks of the
// new; then the update hooks of the current state. At most one transition per step.
// Then, when the animator has clips, the parts they move take the current state's pose,
// cross-faded from the previous state's over the transition's duration.
class Animator : public Component {
public:
    // The graph: a file under animators/ by name, or written in place.
    std::shared_ptr<const AnimatorGraph> controller;
    // The clips the states play, by the states' clip names: a file under clips/ by name,
    // or written in place. Without clips the animator moves nothing.
    std::shared_ptr<const ClipLibrary> clips;

    void onCreate() override;
    void onDestroy() override;

    // At load: every part the clips move lies below the object, and every state's clip is
    // in the clips.
    static void checkContent(const ContentFields& fields, CompileContext& ctx);

    // Parameters. A name the graph does not have (or of the other kind) is reported once
    // per animator and name, and ignored.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    bool isTriggerSet(const std::string& name) const;
    bool hasParameter(const std::string& name) const;

    // Back to the default state with every parameter at its default, and the parts back in
    // the pose they had when the animator was created. The state that was current is
    // dropped without its exit hooks; the next step enters the default state.
    void rebind();
    // Advances the state machine by `dt` seconds now and poses the parts, whether or not
    // the animator is enabled.
    void evaluate(float dt);

    // The pose last written to the parts, in the order of clips->parts; and the pose the
    // parts had when they were bound. Both are empty without clips.
    const Pose& pose() const { return pose_; }
    const Pose& bindPose() const { return bind_; }
    // The scene object of a part path of the clip library; null if it is missing or gone.
    SceneObject* part(const std::string& path) const;

    // The current state (before the first step: the default state, about to be entered).
    const std::string& currentStateName() const;
    bool isInState(const std::string& name) const { return currentStateName() == name; }
    // Time in the current state in runs of its clip: 0.5 is half way through the first run.
    float normalizedTime() const;
    float stateTime() const { return stateTime_; }
    const std::string& currentClip() const;
    // Blending from the previous state after a transition with a duration; the pose system
    // mixes previousClip() into currentClip() by transitionWeight() (0 to 1).
    bool isInTransition() const { return blendFrom_ >= 0 && blendElapsed_ < blendDuration_; }
    float transitionWeight() const;
    const std::string& previousStateName() const;

    // This animator's instance of a behaviour type on a state (the current one when
    // `state` is empty); null when there is none.
    template <class T>
    T* getBehaviour(const std::string& state = "") const {
        int s = state.empty() ? current_ : (graph_ ? graph_->stateIndex(state) : -1);
        if (s < 0 && state.empty()) s = graph_ ? graph_->defaultState : -1;
        if (s < 0 || static_cast<size_t>(s) >= behaviours_.size()) return nullptr;
        for (auto& b : behaviours_[static_cast<size_t>(s)])
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

private:
    // Matches the animator to `controller` (instances, parameter values) if it changed.
    bool prepare() const;
    int parameter(const std::string& name, AnimatorGraph::ParameterType type) const;
    void warnOnce(const std::string& key, const std::string& message) const;
    bool conditionsHold(const AnimatorGraph::Transition& t) const;
    const AnimatorGraph::Transition* pickTransition() const;
    void enter(int state);
    void exitCurrent();
    void callHooks(int state, void (StateMachineBehaviour::*hook)(Animator&));
    void advance(float dt);
    // Matches the part bindings and per-state clips to `clips` and the graph if they changed.
    bool bindParts();
    void applyPose();
    void writePose(const Pose& p);
    const AnimationClip* stateClip(int state) const;

    mutable const AnimatorGraph* graph_ = nullptr;
    mutable std::shared_ptr<const AnimatorGraph> held_;
    mutable std::vector<bool> values_;
    mutable std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;
    mutable std::set<std::string> warned_;
    int inHooks_ = 0;
    uint64_t epoch_ = 0;  // counts rebinds, so a step stops when a hook rebinds
    int current_ = -1;  // -1: the default state has not been entered yet
    float stateTime_ = 0.f;
    int blendFrom_ = -1;
    float blendElapsed_ = 0.f;
    float blendDuration_ = 0.f;
    float previousStateTime_ = 0.f;  // clock of the state being faded out

    const ClipLibrary* boundClips_ = nullptr;
    std::shared_ptr<const ClipLibrary> heldClips_;
    const AnimatorGraph* clipsGraph_ = nullptr;  // the graph stateClips_ was worked out for
    std::vector<Ref<SceneObject>> parts_;
    std::vector<const AnimationClip*> stateClips_;
    std::vector<Vec3> pivots_;
    std::vector<Vec3> scratch_;
    Pose bind_;
    Pose pose_;
    Pose fromPose_;
};

}  // namespace lw
