#pragma once

#include <optional>
#include <string>

namespace lw {

// How well the bot plays: how far its aim strays, how long it takes to act on what it sees
// and how fast it turns. Three named settings let it measure the game: a level the good one
// never clears is too hard; one the poor one clears with full health is too easy.
struct BotSkill {
    std::string name;
    float aimErrorDegrees = 2.f;     // the aim point strays up to this far from the target
    float reactionSeconds = 0.35f;   // from a new target to the first shot, and on the menus
    float turnDegreesPerSecond = 240.f;

    // "poor", "default" or "good"; nothing for another name.
    static std::optional<BotSkill> named(const std::string& name);
};

}  // namespace lw
