#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lw {

class World;

// The engine services the game runs with, each registered once by its own source file with
// LW_REGISTER_SERVICE. The program (and tests that want the full engine) install them all
// into a world, in ascending order, before the content is read, so a service can add the
// assets content refers to.
class ServiceRegistry {
public:
    struct Entry {
        std::string name;
        int order;
        std::function<void(World&)> install;
    };
    static void add(Entry e);
    static void installAll(World& world);
    static const std::vector<Entry>& entries();
};

}  // namespace lw

// LW_REGISTER_SERVICE(Physics, 100, [](lw::World& w) { w.addService(std::make_unique<PhysicsWorld>(w)); });
#define LW_REGISTER_SERVICE(NAME, ORDER, FN)                                            \
    [[maybe_unused]] static const bool lwService_##NAME =                              \
        (::lw::ServiceRegistry::add({#NAME, ORDER, FN}), true)
