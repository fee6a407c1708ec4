#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace lw {

class Player;
class World;

// The player feels a hit: a short pulse of the phone's vibrator or the pad's rumble when
// the player's health drops, a long strong one on death, none when the settings have
// vibration off. It watches the player's health once a frame and changes nothing of the game.
class PlayerPulse : public Service {
public:
    static constexpr float kHitStrength = 0.5f, kHitSeconds = 0.12f;
    static constexpr float kDeathStrength = 1.f, kDeathSeconds = 0.6f;

    explicit PlayerPulse(World& world) : world_(world) {}

    void onPhase(FramePhase phase) override;
    void onSceneLoaded() override;

private:
    World& world_;
    Ref<Player> player_;
    int lastHP_ = 0;
    bool wasDead_ = false;
};

}  // namespace lw
