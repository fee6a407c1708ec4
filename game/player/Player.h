#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Vec3.h"

namespace lw {

class Collider;
class NavAgent;
class ZombieHand;
class SceneObject;
class Text;

// The player's health on the player's object: zombie hands and explosions hurt it, pickups
// heal it, every hit flashes the blood overlay, and the last one runs the death sequence
// that ends in the game-over screen. Not a single instance: others find it by the tag
// "Player" or as the first Player of the scene.
class Player : public Component {
public:
    // How far beyond the player's capsule a zombie's body is kept: with a zombie's own
    // radius, its stopping distance (0.4 + 0.7 + 0.4 = 1.5 m; a boss's 0.4 + 0.7 + 0.6 = 1.7 m),
    // from where its lunge brings the head no nearer the eye than the near plane can show.
    static constexpr float kPersonalSpace = 0.7f;
    int HP = 100;  // not clamped by damage: a big hit leaves it below 0
    int maxHP = 100;
    Ref<SceneObject> bloodyScreen;
    Ref<Text> playerHealthUI;
    Ref<SceneObject> gameOverUi;
    bool isDead = false;
    // Set in the scene; the revive uses them.
    std::string enemyTag = "Enemy";
    Ref<SceneObject> weaponPanelHUD;
    // Revive Protection
    float reviveProtectionSeconds = 2.5f;
    float pushAwayRadius = 4.f;
    float pushAwayDistance = 3.f;
    float verticalLift = 1.f;

    // How far past each edge of the screen the blood overlay stands at full health, as a share
    // of the screen (none at no health).
    static constexpr float kBloodSpreadAtFullHealth = 0.35f;

    void TakeDamage(int damageAmount);
    // The same, by a blow from `from` (a zombie's hand, a blast): the hit feedback shows
    // where it came from.
    void TakeDamageFrom(int damageAmount, Vec3 from);
    // The health actually added: 0 when dead or already full.
    int Heal(int amount);

    // The game-over screen's revive button: asks for the revive ad; the revive itself runs
    // one frame after the reward, or never when the ad is not ready.
    void OnReviveAdButton();
    bool invulnerable() const { return isInvulnerable; }

    void onEnable() override;
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

private:
    void showHealth();
    void runDeathSequence();
    Routine BloodScreenEffect();
    Routine ShowGameOverAfterDelay();
    Routine InterstitialAfterFade();
    void ReviveFromAd();
    void PushAwayNearbyZombies();
    Routine TempPauseAgent(Ref<NavAgent> agent, float seconds);
    Routine DisableZombieHandTemporarily(Ref<ZombieHand> hand, float seconds);
    Routine ReviveProtection();

    void spreadBloodByHealth();
    bool isInvulnerable = false;
    std::optional<Vec3> blowFrom_;  // while TakeDamageFrom runs
};

}  // namespace lw
