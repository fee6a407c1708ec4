/*
 * Compares the player's health and death flag with the values kept from the previous Presentation
 * phase, and turns a drop or a new death into one pulse.
 */
#include "game/player/PlayerPulse.h"

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/flow/GameSettings.h"
#include "game/player/Player.h"

namespace lw {

void PlayerPulse::onSceneLoaded() {
    player_ = Ref<Player>(world_.findFirst<Player>());
    if (Player* p = player_.get()) {
        lastHP_ = p->HP;
        wasDead_ = p->isDead;
    }
}

void PlayerPulse::onPhase(FramePhase phase) {
    if (phase != FramePhase::Presentation) return;
    Player* p = player_.get();
    if (!p) return;
    const bool hit = p->HP < lastHP_, died = p->isDead && !wasDead_;
    // Stored before the settings check, so a hit taken with vibration off is not felt later when
    // it is switched on.
    lastHP_ = p->HP;
    wasDead_ = p->isDead;
    if (!hit && !died) return;
    const GameSettings* settings = GameSettings::of(world_);
    if (settings && !settings->get("vibration")) return;
    // A killing blow counts as both hit and death; testing death first gives one long pulse.
    if (died) Input::of(world_).pulse(kDeathStrength, kDeathSeconds);
    else Input::of(world_).pulse(kHitStrength, kHitSeconds);
}

}  // namespace lw

// After the game's own services: it only reads the player.
LW_REGISTER_SERVICE(PlayerPulse, 530, [](lw::World& w) { w.addService(std::make_unique<lw::PlayerPulse>(w)); });
