#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/bot/BotIntent.h"
#include "app/bot/BotSkill.h"
#include "app/bot/Percept.h"
#include "engine/core/Random.h"

namespace lw {

// Decides, from what the bot sees, what a player would do: through the menus to the highest
// level open, on from the win screen, up again from the game-over card (revive when it is
// offered, else retry); in a level it keeps its distance from the nearest zombie along the
// navigation mesh, turns the view onto it (with the skill's error and reaction time), fires,
// reloads, changes guns when one runs dry, throws grenades into crowds and walks to a pickup
// when low on health, rounds or grenades.
class BotBrain {
public:
    // The corners of a walkable way from one point to another; false when there is none.
    using PathFinder = std::function<bool(Vec3 from, Vec3 to, std::vector<Vec3>& corners)>;

    BotBrain(BotSkill skill, uint32_t seed, PathFinder paths);

    // A level played to its end screen.
    struct Outcome {
        std::string scene;
        bool cleared = false;
        double seconds = 0.0;  // game time from the level's start
        int health = -1;       // as the HUD last showed it
    };

    BotIntent think(const Percept& p);
    // Win screens seen so far: levels cleared.
    int clears() const { return clears_; }
    // Times it got up again through the revive.
    int revives() const { return revives_; }
    const std::vector<Outcome>& outcomes() const { return outcomes_; }

private:
    BotIntent onMenu(const Percept& p);
    BotIntent inLevel(const Percept& p);
    void seeTurn(const Percept& p);
    void chooseTarget(const Percept& p);
    void steer(const Percept& p, BotIntent& out);
    bool walkTo(const Percept& p, Vec3 goal, BotIntent& out);
    void planRetreat(const Percept& p);
    void aim(const Percept& p, Vec3 point, float liftDegrees, BotIntent& out);
    void handleGuns(const Percept& p, BotIntent& out);
    bool startGrenade(const Percept& p);
    void pressAgainIfNothingComes(const Percept& p, BotIntent& out);

    BotSkill skill_;
    Random rng_;
    PathFinder paths_;
    int clears_ = 0;
    std::vector<Outcome> outcomes_;
    double levelStart_ = 0.0;
    int lastHealth_ = -1;
    std::string lastScene_;
    Percept::Screen lastScreen_ = Percept::Screen::Other;
    float screenSeconds_ = 0.f;  // time on the current screen
    float clickCooldown_ = 0.f;
    bool revivePressed_ = false;
    bool retryPressed_ = false;
    int revives_ = 0;

    // The fight.
    int target_ = -1;
    Vec3 targetPos_;
    float reaction_ = 0.f;       // until the first shot at the current target
    Vec2 aimOffset_;             // the skill's error, degrees
    float aimOffsetAge_ = 0.f;
    float angleError_ = 180.f;   // how far the view is from the aim point, degrees
    Vec2 turnInFlight_;          // turned for, not yet seen in the view, degrees
    bool viewKnown_ = false;
    float lastYaw_ = 0.f, lastPitch_ = 0.f;
    int slot_ = 1;
    float reloadWait_ = 0.f;
    float switchWait_ = 0.f;
    int grenadePhase_ = 0;       // 0 none, 1 in hand, 2 button held
    float grenadeTimer_ = 0.f;
    float grenadeCooldown_ = 0.f;
    Vec3 grenadeAt_;
    float pickupPress_ = 0.f;
    // The trigger held with the magazine standing still: a gun that fires once a press.
    bool triggerHeld_ = false;
    int triggerMagazine_ = -1;
    float triggerStill_ = 0.f;

    // Walking.
    std::vector<Vec3> path_;
    size_t corner_ = 0;
    Vec3 pathGoal_;
    float replan_ = 0.f;
    bool retreating_ = false;
    Vec3 stuckFrom_;
    float stuckTimer_ = 0.f;
    float unstick_ = 0.f;
    Vec2 unstickMove_;
};

}  // namespace lw
