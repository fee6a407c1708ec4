#pragma once

#include <string>
#include <type_traits>

#include "engine/core/FieldCodec.h"
#include "engine/core/Registry.h"

namespace lw {

// Declares a component type's content fields and bindable operations.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        // The work is split in two. The outer closure decodes the JSON with the CompileContext,
        // and the applier it returns only writes the decoded result into an instance, so one
        // compile can serve many instances. The cast to T is unchecked, so an applier must be
        // given a T.
        info_.fields.push_back({name, [member](const nlohmann::json& j, CompileContext& ctx) -> FieldApplier {
                                    FieldWriter<M> w = FieldCodec<M>::compile(j, ctx);
                                    return [member, w](Component& c, InstanceContext& ic) {
                                        w(static_cast<T&>(c).*member, ic);
                                    };
                                }});
        return *this;
    }

    // A field whose content value must also pass `check(json, ctx)`, which calls
    // ctx.fail with the reason when the value is out of range.
    template <class M, class Check>
    TypeBuilder& field(const std::string& name, M T::*member, Check check) {
        info_.fields.push_back({name, [member, check](const nlohmann::json& j, CompileContext& ctx) -> FieldApplier {
                                    FieldWriter<M> w = FieldCodec<M>::compile(j, ctx);
                                    // Runs at compile time, not per instance, and sees the raw
                                    // JSON rather than the decoded value. The applier is returned
                                    // either way, so a failed check is known only through ctx.
                                    check(j, ctx);
                                    return [member, w](Component& c, InstanceContext& ic) {
                                        w(static_cast<T&>(c).*member, ic);
                                    };
                                }});
        return *this;
    }

    // A check of the whole component at load, once all its fields are read.
    TypeBuilder& check(ComponentCheck c) {
        info_.checks.push_back(std::move(c));
        return *this;
    }

    // Operations with no argument, or one int or bool; a result is ignored.
    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*fn)()) {
        // The overload is picked from the member function's signature, which also fixes the
        // ArgKind. A caller must fill the OpArg member that matches that kind.
        info_.operations.push_back(
            {name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*fn)(int)) {
        info_.operations.push_back(
            {name, ArgKind::Int, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.i); }});
        return *this;
    }
    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*fn)(bool)) {
        info_.operations.push_back(
            {name, ArgKind::Bool, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.b); }});
        return *this;
    }

    // Takes over the fields and operations of a registered base type.
    template <class Base>
    TypeBuilder& inherit();

private:
    TypeInfo& info_;
};

}  // namespace lw

namespace lw {
template <class T>
template <class Base>
TypeBuilder<T>& TypeBuilder<T>::inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const TypeInfo* base = Registry::instance().find(typeid(Base));
    if (!base) return *this;
    for (auto& f : base->fields) info_.fields.push_back(f);
    for (auto& o : base->operations) info_.operations.push_back(o);
    for (auto& c : base->checks) info_.checks.push_back(c);
    return *this;
}
}  // namespace lw


namespace lw {
template <class T>
void Registry::add(const std::string& name, void (*reflect)(TypeBuilder<T>&)) {
    pending_.push_back({name, typeid(T), [reflect, name](TypeInfo& info) {
                            info.name = name;
                            info.type = typeid(T);
                            info.create = [] { return std::unique_ptr<Component>(new T()); };
                            info.wantsUpdate = overridesUpdate<T>();
                            TypeBuilder<T> b(info);
                            reflect(b);
                        }, false});
}
}  // namespace lw

// In a component's .cpp:  LW_REGISTER(GameManager) { t.field("currentLevel", &GameManager::currentLevel); }
// This defines the type's registration; the list of its library (Registrations.cpp in the
// library's folder) calls it at start-up with LW_COMPONENT(GameManager). Nothing registers
// itself while the program loads: a library linked as a shared object on a phone keeps
// only what something calls. Written at file scope, outside any namespace.
#define LW_REGISTER_AS(T, NAME)                                                       \
    static void lwReflect_##NAME(::lw::TypeBuilder<T>& t);                          \
    namespace lw::registration {                                                    \
    void component_##NAME();                                                        \
    }                                                                               \
    void lw::registration::component_##NAME() {                                    \
        ::lw::Registry::instance().add<T>(#NAME, &lwReflect_##NAME);                \
    }                                                                               \
    static void lwReflect_##NAME([[maybe_unused]] ::lw::TypeBuilder<T>& t)
#define LW_REGISTER(T) LW_REGISTER_AS(T, T)

// For a type that lives in an executable's own sources (a test's probe, a benchmark's
// component): registered as the executable loads, which its own objects always do. Never
// in a library: use LW_REGISTER_AS and the library's list there.
#define LW_REGISTER_LOCAL_AS(T, NAME)                                                 \
    static void lwReflect_##NAME(::lw::TypeBuilder<T>& t);                          \
    [[maybe_unused]] static const bool lwRegistered_##NAME =                        \
        (::lw::Registry::instance().add<T>(#NAME, &lwReflect_##NAME), true);        \
    static void lwReflect_##NAME([[maybe_unused]] ::lw::TypeBuilder<T>& t)
