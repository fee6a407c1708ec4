/*
 * Steps a state machine and writes the resulting pose to scene objects. evaluate runs advance,
 * which moves the clocks, takes a transition and calls the hooks, and then applyPose, which
 * samples the clips and writes the transforms. The controller and the clips may be swapped at run
 * time: prepare and bindParts compare them with what was used last and rebuild the derived state
 * when they differ. epoch_ counts rebinds, so a step that is under way notices one made by a hook
 * and stops.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationService.h"
#include "engine/core/CompileContext.h"
#include "engine/core/ContentError.h"
#include "engine/core/InstanceContext.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

LW_REGISTER_AS(lw::Animator, Animator) {
    t.field("controller", &lw::Animator::controller);
    t.field("clips", &lw::Animator::clips);
    t.check(&lw::Animator::checkContent);
}

namespace lw {

void Animator::checkContent(const ContentFields& fields, CompileContext& ctx) {
    // A misspelt clip or part would only hold a pose at run time: refuse it at load.
    auto given = [&](const char* field) -> const nlohmann::json* {
        auto it = fields.find(field);
        return it == fields.end() ? nullptr : it->second;
    };
    const nlohmann::json* clipsJson = given("clips");
    // Without clips nothing is moved, so the controller's clip names are not compared with
    // anything here.
    if (!clipsJson) return;
    const std::string object = ctx.objectPath();
    // The location is set before each read or check, so that a failure names the field it came
    // from.
    ctx.setLocation(object, "Animator.clips");
    std::shared_ptr<const ClipLibrary> lib = FieldCodec<std::shared_ptr<const ClipLibrary>>::read(*clipsJson, ctx);
    if (!lib) return;
    for (const std::string& part : lib->parts)
        if (ctx.findBelow(ctx.objectNode(), part) < 0)
            ctx.fail("no part '" + part + "' below the object for " + lib->source + " to move");
    const nlohmann::json* graphJson = given("controller");
    if (!graphJson) return;
    ctx.setLocation(object, "Animator.controller");
    std::shared_ptr<const AnimatorGraph> graph = FieldCodec<std::shared_ptr<const AnimatorGraph>>::read(*graphJson, ctx);
    if (!graph) return;
    for (const auto& st : graph->states)
        if (!st.clip.empty() && !lib->find(st.clip)) {
            ctx.setLocation(object, "Animator.controller.states[" + st.name + "].clip");
            ctx.fail("no clip '" + st.clip + "' in " + lib->source);
        }
}

namespace {
const std::string kNoState;
// Float steps add up to a hair under a whole number of clip runs; an exit time of 1 must
// still be reached in the step that completes the run.
constexpr float kExitTimeSlack = 1e-5f;
}  // namespace

void Animator::onCreate() {
    if (auto* s = world().service<AnimationService>()) s->add(this);
    prepare();
    // The bind pose is the one the parts have now, before any clip has moved them.
    bindParts();
}

void Animator::onDestroy() {
    if (auto* s = world().service<AnimationService>()) s->remove(this);
}

// Returns whether there is a graph to work with. It is const because the getters call it too,
// which is why the members it rebuilds are mutable or reached through the cast below.
bool Animator::prepare() const {
    const AnimatorGraph* g = controller.get();
    if (g == graph_) return g != nullptr;
    // A graph swapped from inside one of our own hooks waits until they have returned,
    // so the behaviour that is running is not freed under itself.
    if (inHooks_ > 0) return graph_ != nullptr;
    graph_ = g;
    // Shares ownership, so graph_ stays valid after `controller` is replaced. As the old graph is
    // still alive at the comparison above, a new one cannot have the same address and be taken for
    // it.
    held_ = controller;
    values_.clear();
    behaviours_.clear();
    // Names unknown to the old graph may be reported again for the new one.
    warned_.clear();
    auto* self = const_cast<Animator*>(this);
    // With -1 the next step enters the new graph's default state; the old state gets no exit
    // hooks.
    self->current_ = -1;
    self->stateTime_ = 0.f;
    self->blendFrom_ = -1;
    if (!g) return false;
    for (auto& p : g->parameters) values_.push_back(p.defaultValue);
    // Each animator gets its own behaviour instances with the state's field values.
    std::vector<SceneObject*> none;
    InstanceContext ic(world(), none);
    // Kept parallel to the graph's states, so a state index also finds its behaviours.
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

// Returns the index into values_, or -1 after a warning. The setters then do nothing and the
// getters answer false.
int Animator::parameter(const std::string& name, AnimatorGraph::ParameterType type) const {
    if (!prepare()) {
        // The empty key is shared by all names, so an animator without a graph warns once and not
        // once per parameter.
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
    // The behaviour instances are kept, along with whatever their fields hold by now; only prepare
    // makes new ones, when the graph changes.
    current_ = -1;
    stateTime_ = 0.f;
    blendFrom_ = -1;
    previousStateTime_ = 0.f;
    // Tells an advance or evaluate further up the call stack that its state is out of date, so it
    // returns without touching the fresh one.
    ++epoch_;
    if (bindParts()) {
        pose_ = bind_;
        writePose(bind_);
    }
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
    // The clock is not wrapped for looping states: 5 seconds in a state of length 2 give 2.5, half
    // way through the third run.
    return stateTime_ / graph_->states[static_cast<size_t>(current_)].length;
}

float Animator::transitionWeight() const {
    if (!isInTransition()) return 1.f;
    // No division by zero: a blend is started only with a duration above 0. At 0.05 s of a 0.2 s
    // blend the weight is 0.25.
    return blendElapsed_ / blendDuration_;
}

const std::string& Animator::previousStateName() const {
    // blendFrom_ is not cleared when a blend runs out, so the name stays available until a
    // transition without duration, a rebind or a graph change.
    if (!prepare() || blendFrom_ < 0) return kNoState;
    return graph_->states[static_cast<size_t>(blendFrom_)].name;
}

bool Animator::conditionsHold(const AnimatorGraph::Transition& t) const {
    if (t.hasExitTime) {
        const auto& st = graph_->states[static_cast<size_t>(current_)];
        // Exit times count runs of the state: with length 2, an exit time of 0.75 opens at 1.5 s
        // and stays open from then on. The slack grows with the length too, here 0.00002 s.
        if (stateTime_ + kExitTimeSlack * st.length < t.exitTime * st.length) return false;
    }
    for (auto& c : t.conditions)
        if (values_[static_cast<size_t>(c.parameter)] != c.value) return false;
    // Reached at once by a transition with neither exit time nor conditions, which therefore fires
    // on the first step that gets to it.
    return true;
}

const AnimatorGraph::Transition* Animator::pickTransition() const {
    const auto& st = graph_->states[static_cast<size_t>(current_)];
    // A final state also ignores the any-state transitions; a rebind or another graph is what
    // leaves it.
    if (st.final) return nullptr;
    for (auto& t : graph_->anyState)
        if ((t.to != current_ || t.canTransitionToSelf) && conditionsHold(t)) return &t;
    for (auto& t : st.transitions)
        if (conditionsHold(t)) return &t;
    return nullptr;
}

void Animator::callHooks(int state, void (StateMachineBehaviour::*hook)(Animator&)) {
    if (state < 0 || static_cast<size_t>(state) >= behaviours_.size()) return;
    // While this is above zero, prepare puts off a graph swap, so `list` is not cleared during the
    // loop. It is a counter because a hook may call evaluate and so run hooks inside hooks.
    ++inHooks_;
    auto& list = behaviours_[static_cast<size_t>(state)];
    for (size_t i = 0; i < list.size(); ++i) (list[i].get()->*hook)(*this);
    --inHooks_;
}

void Animator::evaluate(float dt) {
    const uint64_t epoch = epoch_;
    advance(dt);
    // A hook that rebound the animator has put the parts in their bind pose already.
    if (epoch == epoch_) applyPose();
}

void Animator::advance(float dt) {
    if (!prepare()) return;
    const uint64_t epoch = epoch_;
    if (current_ < 0) {
        // Entering does not use up the step: the default state's clock still advances by dt below,
        // and a transition may be taken at once.
        current_ = graph_->defaultState;
        stateTime_ = 0.f;
        callHooks(current_, &StateMachineBehaviour::onStateEnter);
        if (epoch != epoch_) return;
    }
    const auto& st = graph_->states[static_cast<size_t>(current_)];
    stateTime_ += dt * st.speed;
    if (blendFrom_ >= 0) {
        // The blend runs on plain dt, not scaled by a state's speed, so its duration is in real
        // step seconds, while the two state clocks each follow their own speed.
        blendElapsed_ += dt;
        previousStateTime_ += dt * graph_->states[static_cast<size_t>(blendFrom_)].speed;
    }

    if (const AnimatorGraph::Transition* t = pickTransition()) {
        // Triggers are used up by the transition they let through; one set again by a
        // hook below stays set.
        for (auto& c : t->conditions)
            if (graph_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorGraph::ParameterType::Trigger)
                values_[static_cast<size_t>(c.parameter)] = false;
        const int from = current_;
        const int to = t->to;
        const float duration = t->duration;
        // current_ still names the old state during the exit hooks and already the new one, at
        // time 0, during the enter hooks, so a hook that asks for the current state gets its own.
        callHooks(from, &StateMachineBehaviour::onStateExit);
        if (epoch != epoch_) return;
        current_ = to;
        // The old state goes on from where it was while it fades out. A transition taken during a
        // blend replaces the blend, and the state that was fading out before is dropped.
        previousStateTime_ = stateTime_;
        stateTime_ = 0.f;
        blendFrom_ = duration > 0.f ? from : -1;
        blendElapsed_ = 0.f;
        blendDuration_ = duration;
        callHooks(current_, &StateMachineBehaviour::onStateEnter);
        if (epoch != epoch_) return;
    }
    // After a transition this updates the new state, in the same step that entered it.
    callHooks(current_, &StateMachineBehaviour::onStateUpdate);
}

SceneObject* Animator::part(const std::string& path) const {
    // Looks in the library bound last; clips swapped since then count only after the next
    // bindParts.
    if (!boundClips_) return nullptr;
    const int i = boundClips_->partIndex(path);
    return i >= 0 ? parts_[static_cast<size_t>(i)].get() : nullptr;
}

// Returns whether there are clips. Part bindings depend on the clips alone, the per-state clips on
// both clips and graph, so the two are refreshed separately.
bool Animator::bindParts() {
    const ClipLibrary* lib = clips.get();
    if (lib != boundClips_) {
        // Parts the old clips moved go back where they were before the new ones are bound.
        if (boundClips_) writePose(bind_);
        boundClips_ = lib;
        heldClips_ = clips;
        // Forces the per-state clips to be looked up again, since the stored pointers lead into
        // the old library.
        clipsGraph_ = nullptr;
        parts_.clear();
        pivots_.clear();
        bind_.parts.clear();
        if (lib) {
            for (size_t i = 0; i < lib->parts.size(); ++i) {
                SceneObject* o = object().find(lib->parts[i]);
                PartPose b;
                if (o) {
                    b.position = o->transform().localPosition();
                    b.rotation = o->transform().localRotation();
                    b.scale = o->transform().localScale();
                } else if (lib->firstReport("part:" + lib->parts[i])) {
                    world().log().error("[Animator] " +
                                        ContentError::compose(lib->source, object().path(), "Animator.clips",
                                                              "no part '" + lib->parts[i] +
                                                                  "' below the object; it is not animated"));
                }
                // A missing part is added as well, as an empty reference with a default pose, so
                // that parts_, bind_ and pivots_ keep the order of lib->parts and the clips' part
                // indices fit.
                parts_.emplace_back(o);
                bind_.parts.push_back(b);
                // Without a pivot of its own a part turns about its bind position, so its own
                // rotation leaves it in place.
                pivots_.push_back(lib->hasPivot[i] ? lib->pivots[i] : b.position);
            }
        }
        pose_ = bind_;
    }
    if (lib && prepare() && graph_ != clipsGraph_) {
        clipsGraph_ = graph_;
        stateClips_.assign(graph_->states.size(), nullptr);
        for (size_t s = 0; s < graph_->states.size(); ++s) {
            const auto& st = graph_->states[s];
            if (st.clip.empty()) continue;
            stateClips_[s] = lib->find(st.clip);
            if (!stateClips_[s] && lib->firstReport("clip:" + graph_->source + ":" + st.name))
                world().log().error("[Animator] " +
                                    ContentError::compose(graph_->source, object().path(),
                                                          "Animator.controller.states[" + st.name + "].clip",
                                                          "no clip '" + st.clip + "' in " + lib->source +
                                                              "; the state holds the bind pose"));
        }
    }
    return lib != nullptr;
}

const AnimationClip* Animator::stateClip(int state) const {
    if (state < 0 || static_cast<size_t>(state) >= stateClips_.size()) return nullptr;
    return stateClips_[static_cast<size_t>(state)];
}

void Animator::applyPose() {
    // bindParts comes first because it brings graph_ and clipsGraph_ up to date. If they still
    // differ, the per-state clips belong to another graph and must not be used.
    if (!bindParts() || !graph_ || current_ < 0 || graph_ != clipsGraph_) return;
    auto sample = [this](int state, float seconds, Pose& out) {
        const AnimationClip* c = stateClip(state);
        if (!c) {
            out = bind_;
            return;
        }
        const bool loop = graph_->states[static_cast<size_t>(state)].loop;
        // clipTime maps the running clock into the clip: 5 s in a 2 s clip samples at 1 s when
        // looping and at 2 s when not.
        c->sample(c->clipTime(seconds, loop), bind_, pivots_, out, scratch_);
    };
    sample(current_, stateTime_, pose_);
    // The old state is sampled only while the blend runs; afterwards the current state's pose is
    // written unmixed.
    if (isInTransition()) {
        sample(blendFrom_, previousStateTime_, fromPose_);
        Pose::mix(fromPose_, pose_, transitionWeight(), pose_);
    }
    writePose(pose_);
}

void Animator::writePose(const Pose& p) {
    for (size_t i = 0; i < parts_.size() && i < p.parts.size(); ++i) {
        SceneObject* o = parts_[i].get();
        // The object was missing at binding or has gone since; the other parts still move.
        if (!o) continue;
        Transform& t = o->transform();
        t.setLocalPosition(p.parts[i].position);
        t.setLocalRotation(p.parts[i].rotation);
        t.setLocalScale(p.parts[i].scale);
    }
}

}  // namespace lw
