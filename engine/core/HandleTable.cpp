#include "engine/core/HandleTable.h"

namespace lw {

// Never freed: objects that live in other statics (the registry's prototypes) release their
// handles during static destruction, in an order no translation unit controls.
std::vector<uint32_t>& HandleTable::generations() {
    static auto* g = new std::vector<uint32_t>();
    return *g;
}

std::vector<uint32_t>& HandleTable::freeList() {
    static auto* f = new std::vector<uint32_t>();
    return *f;
}

Handle HandleTable::acquire() {
    auto& gens = generations();
    auto& free = freeList();
    if (!free.empty()) {
        uint32_t i = free.back();
        free.pop_back();
        return {i, gens[i]};
    }
    gens.push_back(1);
    return {static_cast<uint32_t>(gens.size() - 1), 1};
}

void HandleTable::release(Handle h) {
    if (!alive(h)) return;
    auto& g = generations()[h.index];
    g = g + 1 == 0 ? 1 : g + 1;
    freeList().push_back(h.index);
}

}  // namespace lw
