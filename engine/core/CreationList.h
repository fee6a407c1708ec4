#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lw {

// The members a service serves, kept in creation order (T derives from CreationOrder) as
// they come and go: adding one that is there already, or removing one that is not, does
// nothing. Components join when enabled and leave when disabled, so nothing has to search
// the scene for them each frame.
template <class T>
class CreationList {
public:
    void add(T* t) {
        auto at = position(t);
        if (at != items_.end() && *at == t) return;
        items_.insert(at, t);
    }
    void remove(T* t) {
        auto at = position(t);
        if (at != items_.end() && *at == t) items_.erase(at);
    }
    const std::vector<T*>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

private:
    static bool before(const T* a, uint64_t order) { return a->creationOrder() < order; }
    typename std::vector<T*>::iterator position(const T* t) {
        // Newly made components go last: the common case needs no search.
        if (items_.empty() || items_.back()->creationOrder() < t->creationOrder()) return items_.end();
        return std::lower_bound(items_.begin(), items_.end(), t->creationOrder(), before);
    }
    std::vector<T*> items_;
};

}  // namespace lw
