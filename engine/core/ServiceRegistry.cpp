/*
 * Collects service entries in one table and installs them into a world by ascending order value.
 */
#include "engine/core/ServiceRegistry.h"

#include <algorithm>

namespace lw {

namespace {
std::vector<ServiceRegistry::Entry>& table() {
    // Created on first use, so static initialisers in other source files can register in whatever
    // order they run.
    static std::vector<ServiceRegistry::Entry> t;
    return t;
}
}  // namespace

void ServiceRegistry::add(Entry e) { table().push_back(std::move(e)); }

const std::vector<ServiceRegistry::Entry>& ServiceRegistry::entries() { return table(); }

void ServiceRegistry::installAll(World& world) {
    std::vector<Entry> sorted = table();
    // Stable, so entries with equal order keep their registration order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (auto& e : sorted) e.install(world);
}

}  // namespace lw
