#pragma once

#include <optional>

#include "app/bot/Percept.h"

namespace lw {

class World;

// Looks at the world as a player looks at the screen: the player's view and where it
// stands, the living zombies, the pickups left, the HUD's numbers (read from its texts) and
// the buttons on the screen. It changes nothing and asks nothing that leaves a trace.
class BotEyes {
public:
    explicit BotEyes(World& world) : world_(world) {}
    Percept look() const;
    // A full-screen ad's X is worth pressing this long after the card came up (a viewer who
    // skips ads); by default once the card has run.
    void setAdPatience(std::optional<double> seconds) { adPatience_ = seconds; }

private:
    World& world_;
    std::optional<double> adPatience_;
};

}  // namespace lw
