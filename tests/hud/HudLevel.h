#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "game/hud/HUDManager.h"
#include "game/interaction/ItemPickup.h"
#include "game/player/Player.h"
#include "game/weapons/WeaponManager.h"
#include "tests/support/TestWorld.h"

namespace lw::test {

// A small level for the HUD and the pickups: the player ("Player", with its controller, input
// state and an eye camera "Player/Eye" looking down +z), a weapon manager over "Slots/Gun0"
// (AK47, 30 / 120) and "Slots/Gun1" (shotgun, 8 / 24), the grenade stock (2), a HUD whose
// every reference points into "HUD/...", and the look-at check with its own prompt
// ("Look/Prompt", "Look/Button"). `more` adds objects (pickups) to the scene; `slots` may
// replace the slot list.
struct HudLevel {
    TestWorld w;
    HUDManager* hud = nullptr;
    WeaponManager* manager = nullptr;
    Player* player = nullptr;

    explicit HudLevel(nlohmann::json more = nlohmann::json::array(), bool mobile = false,
                      nlohmann::json slots = nullptr);
    World* operator->() { return &w.world(); }
    SceneObject* at(const std::string& path) { return w->findByPath(path); }
    bool shown(const std::string& path) { return at(path)->activeSelf(); }
    std::string text(const std::string& path);
    std::string sprite(const std::string& path);
    int logCount(const std::string& line) { return w.log().count(line); }
    void tap(KeyCode k) {
        w.input().feedKey(k, true);
        w.step();
        w.input().feedKey(k, false);
    }
    // Puts the player (its feet) at `p` and lets physics see it.
    void movePlayer(Vec3 p);
    void setMobile(bool on);
};

// An item pickup at `at` with a trigger box of 2 m, and a small model with a solid collider.
nlohmann::json pickup(const std::string& name, const std::string& type, int amount, Vec3 at);

}  // namespace lw::test
