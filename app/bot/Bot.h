#pragma once

#include <memory>

#include "app/bot/BotBrain.h"
#include "app/bot/BotDriver.h"
#include "app/bot/BotEyes.h"

namespace lw {

class World;

// A player made of a pair of eyes, a brain and hands: each frame, before the frame takes its
// input, it looks, decides and acts through the devices, as the input script does. It never
// calls game code, so a session it plays records and replays like anyone's.
class Bot {
public:
    Bot(World& world, BotSkill skill, uint32_t seed, std::unique_ptr<BotDriver> hands);
    // Hooks it into the frame; `clearsToQuit` > 0 ends the run after that many levels cleared.
    void start(int clearsToQuit);
    int clears() const { return brain_.clears(); }
    const std::vector<BotBrain::Outcome>& outcomes() const { return brain_.outcomes(); }

private:
    World& world_;
    BotEyes eyes_;
    BotBrain brain_;
    std::unique_ptr<BotDriver> hands_;
    int clearsToQuit_ = 0;
};

}  // namespace lw
