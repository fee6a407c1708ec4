#include "engine/anim/Animator.h"

#include "engine/anim/AnimationService.h"
#include "engine/core/InstanceContext.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

LW_REGISTER_AS(lw::Animator, Animator) {
    t.field("controller", &lw::Animator::controller);
}

namespace lw {

namespace {
const std::string kNoState;
// Float steps add up to a hair under a whole number of clip runs; an exit time of 1 must
// still be reached in the step that completes the run.
constexpr float kExitTimeSlack = 1e-5f;
}  // namespace

void Animator::onCreate() {
    if (auto* s = world().service<AnimationService>()) s->add(this);
    prepare();
}

void Animator::onDestroy() {
    if (auto* s = world().service<AnimationService>()) s->remove(this);
}

bool Animator::prepare() const {
    const AnimatorGraph* g = controller.get();
    if (g == graph_) return g != nullptr;
    // A graph swapped from inside one of our own hooks waits until they have returned,
    // so the behaviour that is running is not freed under itself.
    if (inHooks_ > 0) return graph_ != nullptr;
    graph_ = g;
    held_ = controller;
    values_.clear();
    behaviours_.clear();
    warned_.clear();
    auto* self = const_cast<Animator*>(this);
    self->current_ = -1;
    self->stateTime_ = 0.f;
    self->blendFrom_ = -1;
    if (!g) return false;
    for (auto& p : g->parameters) values_.push_back(p.defaultValue);
    // Each animator gets its own behaviour instances with the state's field values.
    std::vector<SceneObject*> none;
    InstanceContext ic(world(), none);
    behaviours_.resize(g->states.size());
    for (size_t s = 0; s < g->states.size(); ++s)
        for (auto& setup : g->states[s].behaviours) {
            auto b = setup.type->create();
            for (auto& f : setup.fields) f(*b, ic);
            behaviours_[s].push_back(std::move(b));
        }
    return true;
}

void Animator::warnOnce(const std::string& key, const std::string& message) const {
    if (!warned_.insert(key).second) return;
    world().log().warning("[Animator] " + object().path() + ": " + message);
}

int Animator::parameter(const std::string& name, AnimatorGraph::ParameterType type) const {
    if (!prepare()) {
        warnOnce("", "has no graph; parameter '" + name + "' ignored");
        return -1;
    }
    int i = graph_->parameterIndex(name);
    const char* kind = type == AnimatorGraph::ParameterType::Bool ? "bool" : "trigger";
    if (i < 0) {
        warnOnce(name, std::string("no ") + kind + " parameter '" + name + "' in " + graph_->source);
        return -1;
    }
    if (graph_->parameters[static_cast<size_t>(i)].type != type) {
        warnOnce(name, "parameter '" + name + "' is not a " + kind);
        return -1;
    }
    return i;
}

void Animator::setTrigger(const std::string& name) {
    int i = parameter(name, AnimatorGraph::ParameterType::Trigger);
    if (i >= 0) values_[static_cast<size_t>(i)] = true;
}

void Animator::resetTrigger(const std::string& name) {
    int i = parameter(name, AnimatorGraph::ParameterType::Trigger);
    if (i >= 0) values_[static_cast<size_t>(i)] = false;
}

bool Animator::isTriggerSet(const std::string& name) const {
    int i = parameter(name, AnimatorGraph::ParameterType::Trigger);
    return i >= 0 && values_[static_cast<size_t>(i)];
}

void Animator::setBool(const std::string& name, bool value) {
    int i = parameter(name, AnimatorGraph::ParameterType::Bool);
    if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

bool Animator::getBool(const std::string& name) const {
    int i = parameter(name, AnimatorGraph::ParameterType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)];
}

bool Animator::hasParameter(const std::string& name) const {
    return prepare() && graph_->parameterIndex(name) >= 0;
}

void Animator::rebind() {
    if (!prepare()) return;
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = graph_->parameters[i].defaultValue;
    current_ = -1;
    stateTime_ = 0.f;
    blendFrom_ = -1;
    ++epoch_;
}

const std::string& Animator::currentStateName() const {
    if (!prepare()) return kNoState;
    int s = current_ >= 0 ? current_ : graph_->defaultState;
    return graph_->states[static_cast<size_t>(s)].name;
}

const std::string& Animator::currentClip() const {
    if (!prepare()) return kNoState;
    int s = current_ >= 0 ? current_ : graph_->defaultState;
    return graph_->states[static_cast<size_t>(s)].clip;
}

float Animator::normalizedTime() const {
    if (!prepare() || current_ < 0) return 0.f;
    return stateTime_ / graph_->states[static_cast<size_t>(current_)].length;
}

float Animator::transitionWeight() const {
    if (!isInTransition()) return 1.f;
    return blendElapsed_ / blendDuration_;
}

const std::string& Animator::previousStateName() const {
    if (!prepare() || blendFrom_ < 0) return kNoState;
    return graph_->states[static_cast<size_t>(blendFrom_)].name;
}

bool Animator::conditionsHold(const AnimatorGraph::Transition& t) const {
    if (t.hasExitTime) {
        const auto& st = graph_->states[static_cast<size_t>(current_)];
        if (stateTime_ + kExitTimeSlack * st.length < t.exitTime * st.length) return false;
    }
    for (auto& c : t.conditions)
        if (values_[static_cast<size_t>(c.parameter)] != c.value) return false;
    return true;
}

const AnimatorGraph::Transition* Animator::pickTransition() const {
    const auto& st = graph_->states[static_cast<size_t>(current_)];
    if (st.final) return nullptr;
    for (auto& t : graph_->anyState)
        if ((t.to != current_ || t.canTransitionToSelf) && conditionsHold(t)) return &t;
    for (auto& t : st.transitions)
        if (conditionsHold(t)) return &t;
    return nullptr;
}

void Animator::callHooks(int state, void (StateMachineBehaviour::*hook)(Animator&)) {
    if (state < 0 || static_cast<size_t>(state) >= behaviours_.size()) return;
    ++inHooks_;
    auto& list = behaviours_[static_cast<size_t>(state)];
    for (size_t i = 0; i < list.size(); ++i) (list[i].get()->*hook)(*this);
    --inHooks_;
}

void Animator::evaluate(float dt) {
    if (!prepare()) return;
    const uint64_t epoch = epoch_;
    if (current_ < 0) {
        current_ = graph_->defaultState;
        stateTime_ = 0.f;
        callHooks(current_, &StateMachineBehaviour::onStateEnter);
        if (epoch != epoch_) return;
    }
    const auto& st = graph_->states[static_cast<size_t>(current_)];
    stateTime_ += dt * st.speed;
    if (blendFrom_ >= 0) blendElapsed_ += dt;

    if (const AnimatorGraph::Transition* t = pickTransition()) {
        // Triggers are used up by the transition they let through; one set again by a
        // hook below stays set.
        for (auto& c : t->conditions)
            if (graph_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorGraph::ParameterType::Trigger)
                values_[static_cast<size_t>(c.parameter)] = false;
        const int from = current_;
        const int to = t->to;
        const float duration = t->duration;
        callHooks(from, &StateMachineBehaviour::onStateExit);
        if (epoch != epoch_) return;
        current_ = to;
        stateTime_ = 0.f;
        blendFrom_ = duration > 0.f ? from : -1;
        blendElapsed_ = 0.f;
        blendDuration_ = duration;
        callHooks(current_, &StateMachineBehaviour::onStateEnter);
        if (epoch != epoch_) return;
    }
    callHooks(current_, &StateMachineBehaviour::onStateUpdate);
}

}  // namespace lw
