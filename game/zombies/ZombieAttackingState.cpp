#include "game/zombies/ZombieAttackingState.h"

#include <cmath>

#include "engine/core/DetMath.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BehaviourTypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "game/audio/SoundManager.h"

LW_REGISTER_BEHAVIOUR_AS(lw::ZombieAttackingState, ZombieAttackingState) {
    t.field("stopAttackingDistance", &lw::ZombieAttackingState::stopAttackingDistance);
}

namespace lw {

void ZombieAttackingState::onStateEnter(Animator& animator) {
    player = animator.world().findWithTag("Player");
    // The chase left the agent stopped where it stands; the attack keeps it so.
    agent = animator.getComponent<NavAgent>();
}

void ZombieAttackingState::onStateUpdate(Animator& animator) {
    SoundManager* sounds = SoundManager::Instance.get();
    if (AudioSource* channel = sounds ? sounds->zombieChannel.get() : nullptr; channel && !channel->isPlaying())
        channel->playOneShot(sounds->zombieAttack);

    SceneObject* target = player.get();
    if (!target) return;
    LookAtPlayer(animator);
    const float distance = (target->transform().position() - animator.transform().position()).length();
    if (distance > stopAttackingDistance) animator.setBool("isAttacking", false);
}

// Swinging stays upright whatever height the player is at: only the heading is kept.
void ZombieAttackingState::LookAtPlayer(Animator& animator) {
    SceneObject* target = player.get();
    if (!target) return;
    Transform& self = agent ? agent->transform() : animator.transform();
    self.lookAt(target->transform().position());
    // The heading read off the facing, not off Euler angles, which may flip near vertical.
    const Vec3 f = self.forward();
    if (f.x * f.x + f.z * f.z < 1e-12f) return;
    self.setRotation(Quat::euler(0.f, DetMath::atan2(f.x, f.z) / Quat::kDegToRad, 0.f));
}

void ZombieAttackingState::onStateExit(Animator& /*animator*/) {
    SoundManager* sounds = SoundManager::Instance.get();
    if (AudioSource* channel = sounds ? sounds->zombieChannel.get() : nullptr) channel->stop();
}

}  // namespace lw
