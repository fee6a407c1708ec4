#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"
#include "tests/support/TestWorld.h"

namespace lw::test {

// A shooting range: the game's sound manager, a camera at eye height looking down +z, a wall
// tagged "Wall" 20 m ahead, a weapon manager with two gun slots ("Slots/Gun0", "Slots/Gun1")
// whose muzzles sit a little right of and below the eye, a small fast bullet template
// ("RangeBullet") and an effect holder whose impact and blood templates are empty markers.
// Each slot's Weapon starts from `gun0` / `gun1` (content field values) over a plain
// single-shot gun; a "+components" list in them adds components to the slot object.
struct GunRange {
    TestWorld w;
    WeaponManager* manager = nullptr;

    explicit GunRange(nlohmann::json gun0 = nlohmann::json::object(),
                      nlohmann::json gun1 = nlohmann::json::object(),
                      nlohmann::json extraObjects = nlohmann::json::array(), bool mobile = false);
    World* operator->() { return &w.world(); }
    SceneObject* at(const std::string& path) { return w->findByPath(path); }
    Weapon& gun(int slot = 0);
    RecordingAudioBackend& audio() { return *w->service<AudioService>()->recorder(); }
    // Starts of the clips of one sound-manager channel ("EmptyMagazine", "ShootingChannel").
    int soundCount(const std::string& channel);
    int logCount(const std::string& line) { return w.log().count(line); }
    // Log lines that begin with `prefix`.
    int logCountPrefix(const std::string& prefix);

    // Input, fed before the next step.
    void press(int button) { w.input().feedMouseButton(button, true); }
    void release(int button) { w.input().feedMouseButton(button, false); }
    void key(KeyCode k, bool down) { w.input().feedKey(k, down); }
    void tap(KeyCode k) {
        key(k, true);
        w.step();
        key(k, false);
    }
    std::vector<SceneObject*> bullets();
};

}  // namespace lw::test
