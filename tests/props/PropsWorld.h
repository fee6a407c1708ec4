#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace lw::test {

// A flat yard (60 m of ground) with the objects given, one scene, the real services. Pieces
// of props for the tests: a barrel, a zombie, the player, a small fast bullet.
struct PropsWorld {
    TestWorld w;

    explicit PropsWorld(const nlohmann::json& objects,
                        const nlohmann::json& templates = nlohmann::json::object(),
                        uint32_t seed = 1);
    World* operator->() { return &w.world(); }
    SceneObject* at(const std::string& path) { return w->findByPath(path); }

    // A barrel (tagged "ExplosiveBarrel", a heavy dynamic body on the ground unless `body` is
    // false) whose script starts from `fields` over the defaults.
    static nlohmann::json barrel(const std::string& name, Vec3 at,
                                 const nlohmann::json& fields = nlohmann::json::object(),
                                 bool body = true);
    // A zombie with `hp`: kinematic body, capsule, pivot on the ground.
    static nlohmann::json zombie(const std::string& name, Vec3 at, int hp = 1000);
    static nlohmann::json player(const std::string& name, Vec3 at, bool dead = false);
};

}  // namespace lw::test
