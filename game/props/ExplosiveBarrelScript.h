#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace lw {

class Template;

// An explosive barrel. Setting `explode` (a bullet, another barrel's blast, or its own health
// running out) starts the blast after a short random delay: the wreck appears, every body in
// reach is pushed, zombies and the player take a damage that falls off with distance, barrels
// in reach are set off in turn and practice targets knocked over; then the explosion effect
// shows and the barrel is gone. The random delay is what makes a row of barrels ripple.
class ExplosiveBarrelScript : public Component {
  public:
    // State
    bool explode = false;
    const Template* explosionPrefab = nullptr;        // optional
    const Template* destroyedBarrelPrefab = nullptr;  // optional, made before the blast pushes
    // Customizable Options: the delay between the request and the blast, game seconds.
    float minTime = 0.05f;
    float maxTime = 0.25f;
    // Explosion Options
    float explosionRadius = 12.5f;
    float explosionForce = 4000.f;
    // Damage
    int damage = 50;
    bool useDamageFalloff = true;
    int hitLayers = ~0;
    // Barrel HP
    int health = 50;

    void onUpdate() override;
    void TakeDamage(int dmg);

    // What the blast deals to something whose pivot is `distance` away: the centre damage
    // falling linearly to nothing at the radius, in float arithmetic and rounded halves to
    // even, so 37.5 deals 38 and 12.5 deals 12.
    static int falloffDamage(int damage, float distance, float radius);
    bool hasStarted() const { return routineStarted; }

  private:
    Routine Explode();

    bool routineStarted = false;
};

}  // namespace lw
