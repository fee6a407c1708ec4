#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace lw {

class Collider;
class SceneObject;
class Text;

// The player's health on the player's object: zombie hands and explosions hurt it, pickups
// heal it, every hit flashes the blood overlay, and the last one runs the death sequence
// that ends in the game-over screen. Not a single instance: others find it by the tag
// "Player" or as the first Player of the scene.
class Player : public Component {
public:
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

    void TakeDamage(int damageAmount);
    // The health actually added: 0 when dead or already full.
    int Heal(int amount);

    void onEnable() override;
    void onStart() override;
    void onTriggerEnter(Collider& other) override;

private:
    void showHealth();
    void runDeathSequence();
    Routine BloodScreenEffect();
    Routine ShowGameOverAfterDelay();
    Routine InterstitialAfterFade();

    bool isInvulnerable = false;
};

}  // namespace lw
