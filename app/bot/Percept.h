#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace lw {

// What the bot sees in a frame, as a player's eyes would: where things are, what the HUD
// says, which buttons are on the screen and where. Plain data: the bot's decisions read only
// this, never the game's objects.
struct Percept {
    enum class Screen { Other, MainMenu, LevelSelect, Level, Won, Lost };
    enum class PickupKind { Ammo, Grenade, Health };
    struct Zombie {
        Vec3 position;  // at its feet
        bool inSight = true;  // nothing solid between the eye and its chest
    };
    struct Pickup {
        Vec3 position;
        PickupKind kind = PickupKind::Ammo;
    };
    struct Button {
        std::string path;  // "LevelCanvas/WinScreen/Next"
        Vec2 centre;       // screen pixels, y up
        bool interactable = true;
    };

    int64_t frame = 0;
    float realStep = 0.f;  // seconds since the last frame, time scale aside
    double gameTime = 0.0;
    std::string scene;
    Screen screen = Screen::Other;
    Vec2 screenSize;

    bool hasPlayer = false;
    Vec3 feet;
    Vec3 eye;
    float yawDegrees = 0.f;    // about world up, positive to the right
    float pitchDegrees = 0.f;  // positive looks down
    int health = -1;           // -1: not shown
    int magazine = -1, reserve = -1;
    int grenades = 0;
    std::vector<Zombie> zombies;
    std::vector<Pickup> pickups;
    std::vector<Button> buttons;
    std::vector<int> lockedLevels;  // level select: the padlocked ones

    const Button* button(const std::string& pathEnd) const {
        for (const Button& b : buttons)
            if (b.path.size() >= pathEnd.size() && b.path.compare(b.path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
                return &b;
        return nullptr;
    }
};

}  // namespace lw
