#include "app/bot/Bot.h"

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace lw {

Bot::Bot(World& world, BotSkill skill, uint32_t seed, std::unique_ptr<BotDriver> hands)
    : world_(world),
      eyes_(world),
      brain_(std::move(skill), seed,
             [&world](Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
                 const NavMesh* nav = world.service<NavMesh>();
                 return nav && nav->findPath(from, to, corners);
             }),
      hands_(std::move(hands)) {}

void Bot::start(int clearsToQuit) {
    clearsToQuit_ = clearsToQuit;
    world_.addFrameStartHook([this] {
        Percept seen = eyes_.look();
        BotIntent intent = brain_.think(seen);
        // Not a word on the game's log: a session the bot played replays without it, and
        // must replay to the same log.
        if (clearsToQuit_ > 0 && brain_.clears() >= clearsToQuit_) {
            world_.requestQuit();
            return;
        }
        hands_->drive(intent, seen);
    });
}

void Bot::onPhase(FramePhase phase) {
    if (phase != FramePhase::Input || !world_.frameHeld()) return;
    // Nothing to decide under the card: the hands see it and close it when it lets them.
    hands_->drive(BotIntent{}, eyes_.look());
}

}  // namespace lw
