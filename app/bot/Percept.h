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

    // The on-screen controls shown (the touch controls' children: "MoveStick", "LookZone",
    // "FireButton", ...), with their rectangles in screen pixels, y up.
    struct Control {
        std::string name;
        Vec2 min, max;
        Vec2 centre() const { return (min + max) * 0.5f; }
    };
    std::vector<Control> controls;
    float controlScale = 1.f;     // screen pixels per canvas unit where the controls are laid out
    float stickRadius = 0.f;      // canvas units from the stick's centre to full deflection
    float lookSensitivity = 0.f;  // look units per canvas unit the look zone's finger moves
    bool runOn = false;           // the RUN toggle is lit (the sprint it flips is on)
    // A grenade in hand: THROW stands where FIRE does (the touch controls show it).
    bool grenadeInHand() const { return control("ThrowButton") != nullptr; }
    // A full-screen ad's card: its close button, and whether it takes a press now and has
    // run to its end (a rewarded card closed sooner grants nothing).
    bool adCard = false;
    bool adClosable = false;
    Vec2 adClose;

    const Control* control(const std::string& name) const {
        for (const Control& c : controls)
            if (c.name == name) return &c;
        return nullptr;
    }

    const Button* button(const std::string& pathEnd) const {
        for (const Button& b : buttons)
            if (b.path.size() >= pathEnd.size() && b.path.compare(b.path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
                return &b;
        return nullptr;
    }
};

}  // namespace lw
