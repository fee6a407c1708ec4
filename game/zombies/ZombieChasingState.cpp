/*
 * Drives the run at the player from inside an animator state. Entering looks up player and agent
 * and sets the speed; each update re-aims the agent, turns the body and checks the distance. It
 * sets animator flags and leaves the change of state to the animator.
 */
#include "game/zombies/ZombieChasingState.h"

#include "engine/anim/Animator.h"
#include "engine/anim/BehaviourTypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "game/audio/SoundManager.h"
#include "game/zombies/Enemy.h"

LW_REGISTER_BEHAVIOUR_AS(lw::ZombieChasingState, ZombieChasingState) {
    t.field("chaseSpeed", &lw::ZombieChasingState::chaseSpeed);
    t.field("stopChasingDistance", &lw::ZombieChasingState::stopChasingDistance);
    t.field("attackingDistance", &lw::ZombieChasingState::attackingDistance);
}

namespace lw {

namespace {
// A dead zombie's agent is switched off and lifted from the mesh; it takes no orders.
NavAgent* steerable(const Ref<NavAgent>& agent) {
    NavAgent* a = agent.get();
    return a && a->enabled() && a->isOnNavMesh() ? a : nullptr;
}
}  // namespace

void ZombieChasingState::onStateEnter(Animator& animator) {
    player = animator.world().findWithTag("Player");
    agent = animator.getComponent<NavAgent>();
    if (NavAgent* a = steerable(agent)) a->speed = chaseSpeed;
}

void ZombieChasingState::onStateUpdate(Animator& animator) {
    // Comes before everything else, so a dead zombie neither restarts the chase sound nor sets a
    // flag that could pull it out of its death.
    if (Enemy* enemy = animator.getComponent<Enemy>(); enemy && enemy->isDead) return;

    SoundManager* sounds = SoundManager::Instance.get();
    if (AudioSource* channel = sounds ? sounds->zombieChannel.get() : nullptr; channel && !channel->isPlaying())
        channel->playOneShot(sounds->zombieChase);

    SceneObject* target = player.get();
    if (!target) return;
    const Vec3 playerPosition = target->transform().position();
    if (NavAgent* a = steerable(agent)) a->setDestination(playerPosition);
    // Faces the player fully, leaning back to look up at one on a ledge.
    animator.transform().lookAt(playerPosition);

    // Height counts too: a player 2 away and 2 up is at about 2.83, outside the default
    // attackingDistance of 2.5.
    const float distance = (playerPosition - animator.transform().position()).length();
    // Between the two limits neither flag changes and the chase goes on. isChasing stays set when
    // an attack begins.
    if (distance > stopChasingDistance) animator.setBool("isChasing", false);
    if (distance < attackingDistance) animator.setBool("isAttacking", true);
}

void ZombieChasingState::onStateExit(Animator& animator) {
    // Its own position as destination ends the run; the attacking state gives the agent no orders
    // and relies on this.
    if (NavAgent* a = steerable(agent)) a->setDestination(animator.transform().position());
    SoundManager* sounds = SoundManager::Instance.get();
    // The next state's sound waits for a silent channel, so the chase clip must not play on.
    if (AudioSource* channel = sounds ? sounds->zombieChannel.get() : nullptr) channel->stop();
}

}  // namespace lw
