/*
 * Connects C++ behaviour classes to the type-erased entries of BehaviourRegistry. The macros call
 * add(), which queues a build step; when the registry runs it, a BehaviourTypeBuilder passes
 * through the type's reflect function and collects its fields. From then on, graph code can create
 * instances and set fields without knowing the class.
 */
#pragma once

#include <string>
#include <type_traits>

#include "engine/anim/BehaviourRegistry.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/FieldCodec.h"

namespace lw {

// Declares a state behaviour type's content fields (set per state in the graph).
template <class T>
class BehaviourTypeBuilder {
public:
    // Keeps a reference, so the info must outlive the builder. add() makes the builder as a local
    // inside the build step, which guarantees that.
    explicit BehaviourTypeBuilder(BehaviourTypeInfo& info) : info_(info) {}

    // Works in two stages: the outer function turns JSON into a typed writer once, and the applier
    // it returns can then run for many instances without touching JSON again. Returns the builder
    // so calls can be chained.
    template <class M>
    BehaviourTypeBuilder& field(const std::string& name, M T::*member) {
        info_.fields.push_back(
            {name, [member](const nlohmann::json& j, CompileContext& ctx) -> BehaviourFieldApplier {
                 FieldWriter<M> w = FieldCodec<M>::compile(j, ctx);
                 return [member, w](StateMachineBehaviour& b, InstanceContext& ic) {
                     // The cast is unchecked: the applier must be given an instance made by the
                     // create function of the same type info.
                     w(static_cast<T&>(b).*member, ic);
                 };
             }});
        return *this;
    }

private:
    BehaviourTypeInfo& info_;
};

template <class T>
void BehaviourRegistry::add(const std::string& name, void (*reflect)(BehaviourTypeBuilder<T>&)) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
    // Nothing is reflected yet, because add() may run during static initialisation. The name and
    // function pointer are captured by value, as the step runs after add() has returned.
    pending_.push_back({name, [reflect, name](BehaviourTypeInfo& info) {
                            info.name = name;
                            info.type = typeid(T);
                            info.create = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
                            BehaviourTypeBuilder<T> b(info);
                            reflect(b);
                        }});
}

}  // namespace lw

// In a behaviour's .cpp:
//   LW_REGISTER_BEHAVIOUR_AS(lw::ZombieIdleState, ZombieIdleState) { t.field("idleTime", &lw::ZombieIdleState::idleTime); }
// and in its library's list: LW_BEHAVIOUR(ZombieIdleState). See LW_REGISTER_AS.
#define LW_REGISTER_BEHAVIOUR_AS(T, NAME)                                                  \
    static void lwReflectBehaviour_##NAME(::lw::BehaviourTypeBuilder<T>& t);              \
    namespace lw::registration {                                                         \
    void behaviour_##NAME();                                                             \
    }                                                                                    \
    void lw::registration::behaviour_##NAME() {                                         \
        ::lw::BehaviourRegistry::instance().add<T>(#NAME, &lwReflectBehaviour_##NAME);   \
    }                                                                                    \
    static void lwReflectBehaviour_##NAME([[maybe_unused]] ::lw::BehaviourTypeBuilder<T>& t)
// T is also pasted into identifiers here, so it must be a plain name; a qualified one such as
// lw::ZombieIdleState needs the _AS form.
#define LW_REGISTER_BEHAVIOUR(T) LW_REGISTER_BEHAVIOUR_AS(T, T)

// A behaviour in an executable's own sources (a test); see LW_REGISTER_LOCAL_AS.
#define LW_REGISTER_LOCAL_BEHAVIOUR_AS(T, NAME)                                            \
    static void lwReflectBehaviour_##NAME(::lw::BehaviourTypeBuilder<T>& t);              \
    [[maybe_unused]] static const bool lwBehaviourRegistered_##NAME =                     \
        (::lw::BehaviourRegistry::instance().add<T>(#NAME, &lwReflectBehaviour_##NAME), true); \
    static void lwReflectBehaviour_##NAME([[maybe_unused]] ::lw::BehaviourTypeBuilder<T>& t)
