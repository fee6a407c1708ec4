/*
 * Waits in place while watching for the player. Entering restarts the timer and finds the player;
 * each update adds game time and compares both limits. The outcome is only animator flags, and one
 * update can set both.
 */
#include "game/zombies/ZombieIdleState.h"

#include "engine/anim/Animator.h"
#include "engine/anim/BehaviourTypeBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

LW_REGISTER_BEHAVIOUR_AS(lw::ZombieIdleState, ZombieIdleState) {
    t.field("idleTime", &lw::ZombieIdleState::idleTime);
    t.field("detectionAreaRadius", &lw::ZombieIdleState::detectionAreaRadius);
}

namespace lw {

void ZombieIdleState::onStateEnter(Animator& animator) {
    // Without the reset, a second visit would start with the old time and ask to patrol at once.
    timer = 0.f;
    player = animator.world().findWithTag("Player");
}

void ZombieIdleState::onStateUpdate(Animator& animator) {
    timer += animator.world().time().deltaTime();
    // The default idleTime of 0 asks on the first update.
    if (timer >= idleTime) animator.setBool("isPatroling", true);
    // A level without a player has nobody to notice.
    SceneObject* target = player.get();
    if (!target) return;
    const float distance = (target->transform().position() - animator.transform().position()).length();
    if (distance < detectionAreaRadius) animator.setBool("isChasing", true);
}

}  // namespace lw
