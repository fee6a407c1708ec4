#pragma once

#include <memory>

#include "app/bot/BotBrain.h"
#include "app/bot/BotDriver.h"
#include "app/bot/BotEyes.h"
#include "engine/core/Service.h"

namespace lw {

class World;

// A player made of a pair of eyes, a brain and hands: each frame, before the frame takes its
// input, it looks, decides and acts through the devices, as the input script does. It never
// calls game code, so a session it plays records and replays like anyone's. While a
// full-screen ad holds the world it still has its hands, for the card's close button: as a
// service it acts in the held frames' input phase, after the window's events.
class Bot : public Service {
public:
    Bot(World& world, BotSkill skill, uint32_t seed, std::unique_ptr<BotDriver> hands);
    // Hooks it into the frame; `clearsToQuit` > 0 ends the run after that many levels cleared.
    void start(int clearsToQuit);
    void setAdPatience(std::optional<double> seconds) { eyes_.setAdPatience(seconds); }
    int clears() const { return brain_.clears(); }
    int revives() const { return brain_.revives(); }
    const std::vector<BotBrain::Outcome>& outcomes() const { return brain_.outcomes(); }

    void onPhase(FramePhase phase) override;

private:
    World& world_;
    BotEyes eyes_;
    BotBrain brain_;
    std::unique_ptr<BotDriver> hands_;
    int clearsToQuit_ = 0;
};

}  // namespace lw
