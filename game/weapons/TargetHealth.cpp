/*
 * Subtracts damage from the health and destroys the whole object once it reaches exactly zero or
 * falls below.
 */
#include "game/weapons/TargetHealth.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace lw {

void TargetHealth::TakeDamage(float amount) {
    health -= amount;
    if (health <= 0.f) Die();
}

void TargetHealth::Die() { world().destroy(&object()); }

}  // namespace lw

LW_REGISTER_AS(lw::TargetHealth, TargetHealth) { t.field("health", &lw::TargetHealth::health); }
