/*
 * Turns pending type registrations into TypeInfo records on demand and answers lookups by name or
 * C++ type. A name lookup first builds everything pending, while a type lookup builds just the
 * entry it needs. Both end in build(), which runs at most once per entry.
 */
#include "engine/core/Registry.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace lw {

Registry& Registry::instance() {
    static Registry r;
    return r;
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

const Component* TypeInfo::prototype() const {
    // Created on first use and then kept. A type without a create function yields null, which
    // makes isA() false.
    if (!prototype_ && create) prototype_ = create();
    return prototype_.get();
}

TypeInfo* Registry::build(size_t i) {
    Pending& p = pending_[i];
    if (p.built) return byType_[p.type];
    // Marked and put in both maps before its builder runs, so a lookup of this type from inside
    // the builder finds this record instead of building it again.
    p.built = true;
    auto info = std::make_unique<TypeInfo>();
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[p.name] = raw;
    byType_[p.type] = raw;
    auto build = p.build;  // building may add to pending_ through inherit lookups
    build(*raw);
    return raw;
}

void Registry::finalize() {
    // Goes by index and rereads the size, because a builder may append to pending_.
    for (size_t i = 0; i < pending_.size(); ++i)
        if (!pending_[i].built) build(i);
}

const TypeInfo* Registry::find(const std::string& name) {
    finalize();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) {
    auto it = byType_.find(type);
    if (it != byType_.end()) return it->second;
    for (size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].type == type) return build(i);
    return nullptr;
}

std::vector<std::string> Registry::names() {
    finalize();
    std::vector<std::string> out;
    for (auto& [n, t] : byName_) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace lw
