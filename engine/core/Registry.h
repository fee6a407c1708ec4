#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/BoundCall.h"

namespace lw {

class Component;
class CompileContext;
class InstanceContext;

// Writes one compiled field value into a freshly created component.
using FieldApplier = std::function<void(Component&, InstanceContext&)>;

// The last value content gives each field of one component (a template's, then the
// including file's, then overrides), for checks of the component as a whole.
using ContentFields = std::map<std::string, const nlohmann::json*>;
// Calls ctx.fail (at the component's object) when the component's content does not fit
// together: what no single field can tell, such as a graph's clips against a clip library.
using ComponentCheck = std::function<void(const ContentFields&, CompileContext&)>;

struct FieldInfo {
    std::string name;
    // Checks a content value and turns it into an applier; throws ContentError.
    std::function<FieldApplier(const nlohmann::json&, CompileContext&)> compile;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    bool wantsUpdate = false;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<ComponentCheck> checks;

    const FieldInfo* field(const std::string& n) const;
    const OperationInfo* operation(const std::string& n) const;
    // Whether a component of this type can stand where a `T` is asked for.
    template <class T>
    bool isA() const {
        return dynamic_cast<const T*>(prototype()) != nullptr;
    }
    const Component* prototype() const;

private:
    friend class Registry;
    mutable std::unique_ptr<Component> prototype_;
};

template <class T>
class TypeBuilder;

// Every component type, its content fields and its button-bindable operations. The content
// loader, button bindings and the input script's `call` all go through here.
class Registry {
public:
    static Registry& instance();

    template <class T>
    void add(const std::string& name, void (*reflect)(TypeBuilder<T>&));

    const TypeInfo* find(const std::string& name);
    const TypeInfo* find(std::type_index type);
    std::vector<std::string> names();

    // True when T has its own per-frame hook (only those are walked every frame).
    template <class T>
    static constexpr bool overridesUpdate() {
        return !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
    }

private:
    void finalize();
    struct Pending {
        std::string name;
        std::type_index type;
        std::function<void(TypeInfo&)> build;
        bool built = false;
    };
    TypeInfo* build(size_t pendingIndex);
    std::vector<Pending> pending_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace lw

