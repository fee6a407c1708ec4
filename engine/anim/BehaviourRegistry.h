#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace lw {

class CompileContext;
class InstanceContext;
class StateMachineBehaviour;

// Writes one compiled field value into a fresh behaviour instance.
using BehaviourFieldApplier = std::function<void(StateMachineBehaviour&, InstanceContext&)>;

struct BehaviourFieldInfo {
    std::string name;
    std::function<BehaviourFieldApplier(const nlohmann::json&, CompileContext&)> compile;
};

struct BehaviourTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    std::vector<BehaviourFieldInfo> fields;

    const BehaviourFieldInfo* field(const std::string& n) const;
};

template <class T>
class BehaviourTypeBuilder;

// The state behaviour types graphs may name, with their content fields. Kept apart from the
// component registry because behaviours belong to animator states, not to scene objects.
class BehaviourRegistry {
public:
    static BehaviourRegistry& instance();

    template <class T>
    void add(const std::string& name, void (*reflect)(BehaviourTypeBuilder<T>&));

    const BehaviourTypeInfo* find(const std::string& name);
    std::vector<std::string> names();

private:
    void finalize();
    struct Pending {
        std::string name;
        std::function<void(BehaviourTypeInfo&)> build;
    };
    std::vector<Pending> pending_;
    std::map<std::string, std::unique_ptr<BehaviourTypeInfo>> types_;
};

}  // namespace lw
