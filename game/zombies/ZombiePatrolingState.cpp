/*
 * Walks a zombie from one random waypoint to the next while a timer and the player's distance
 * decide when to stop. Entering collects the waypoints afresh and picks the first; each update
 * picks another on arrival, then checks time and distance. Leaving halts the agent and silences
 * the shared channel.
 */
#include "game/zombies/ZombiePatrolingState.h"

#include "engine/anim/Animator.h"
#include "engine/anim/BehaviourTypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "game/audio/SoundManager.h"

LW_REGISTER_BEHAVIOUR_AS(lw::ZombiePatrolingState, ZombiePatrolingState) {
    t.field("patrolingTime", &lw::ZombiePatrolingState::patrolingTime);
    t.field("detectionArea", &lw::ZombiePatrolingState::detectionArea);
    t.field("patrolSpeed", &lw::ZombiePatrolingState::patrolSpeed);
}

namespace lw {

void ZombiePatrolingState::onStateEnter(Animator& animator) {
    player = animator.world().findWithTag("Player");
    agent = animator.getComponent<NavAgent>();
    if (NavAgent* a = agent.get()) a->speed = patrolSpeed;
    timer = 0.f;
    // Entering again would otherwise list each waypoint twice, and keep ones from the earlier
    // visit.
    waypointsList.clear();
    if (SceneObject* points = animator.world().findWithTag("Waypoints"))
        for (SceneObject* child : points->children()) waypointsList.emplace_back(child);
    headToRandomWaypoint(animator);
}

// Any point may come up again, the one just reached included: zombies are not clever.
void ZombiePatrolingState::headToRandomWaypoint(Animator& animator) {
    NavAgent* a = agent.get();
    if (!a || waypointsList.empty()) return;
    // The index relies on range leaving out its upper bound: three points give 0, 1 or 2.
    const int i = animator.world().random().range(0, static_cast<int>(waypointsList.size()));
    // A point that no longer exists gives no order; the agent keeps its old destination, and a
    // later update draws again.
    if (SceneObject* point = waypointsList[static_cast<size_t>(i)].get()) a->setDestination(point->transform().position());
}

void ZombiePatrolingState::onStateUpdate(Animator& animator) {
    // All zombies share one channel: a zombie only starts its steps on a silent channel.
    SoundManager* sounds = SoundManager::Instance.get();
    if (AudioSource* channel = sounds ? sounds->zombieChannel.get() : nullptr; channel && !channel->isPlaying()) {
        channel->clip = sounds->zombieWalking;
        channel->playDelayed(1.f);
    }
    // Arrival means within stoppingDistance, as the agent may halt short of the point itself.
    if (NavAgent* a = agent.get(); a && a->remainingDistance() <= a->stoppingDistance) headToRandomWaypoint(animator);

    timer += animator.world().time().deltaTime();
    // The timer covers the whole patrol, not one leg, so time can run out between two points.
    if (timer > patrolingTime) animator.setBool("isPatroling", false);

    if (SceneObject* target = player.get()) {
        const float distance = (target->transform().position() - animator.transform().position()).length();
        // Checked after the timer, so a player noticed in the frame the patrol runs out still sets
        // isChasing.
        if (distance < detectionArea) animator.setBool("isChasing", true);
    }
}

void ZombiePatrolingState::onStateExit(Animator& animator) {
    // A disabled agent (a dead zombie's) takes no destination; setDestination refuses it.
    if (NavAgent* a = agent.get(); a && a->enabled()) a->setDestination(animator.transform().position());
    SoundManager* sounds = SoundManager::Instance.get();
    // Leaves the channel silent, which the chase and attack states wait for before starting their
    // own sound.
    if (AudioSource* channel = sounds ? sounds->zombieChannel.get() : nullptr) channel->stop();
}

}  // namespace lw
