#include "engine/anim/BehaviourRegistry.h"

#include "engine/anim/StateMachineBehaviour.h"

namespace lw {

const BehaviourFieldInfo* BehaviourTypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

BehaviourRegistry& BehaviourRegistry::instance() {
    static BehaviourRegistry r;
    return r;
}

// Types register from static initialisers in any order; their reflect functions run on
// first use, when every registration is in.
void BehaviourRegistry::finalize() {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        auto info = std::make_unique<BehaviourTypeInfo>();
        p.build(*info);
        types_[p.name] = std::move(info);
    }
}

const BehaviourTypeInfo* BehaviourRegistry::find(const std::string& name) {
    if (!pending_.empty()) finalize();
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> BehaviourRegistry::names() {
    if (!pending_.empty()) finalize();
    std::vector<std::string> out;
    for (auto& [n, t] : types_) out.push_back(n);
    return out;
}

}  // namespace lw
