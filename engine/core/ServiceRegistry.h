#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lw {

class World;

// The engine services the game runs with, each defined once by its own source file with
// LW_REGISTER_SERVICE and registered by its library's list at start-up. The program (and
// tests that want the full engine) install them all into a world, in ascending order,
// before the content is read, so a service can add the assets content refers to.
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
// at file scope defines the registration; the library's list calls it: LW_SERVICE(Physics).
#define LW_REGISTER_SERVICE(NAME, ORDER, ...)                                   \
    namespace lw::registration {                                               \
    void service_##NAME();                                                     \
    }                                                                          \
    void lw::registration::service_##NAME() {                                 \
        ::lw::ServiceRegistry::add({#NAME, ORDER, __VA_ARGS__});               \
    }                                                                          \
    static_assert(true)
