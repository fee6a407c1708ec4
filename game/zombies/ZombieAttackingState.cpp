#include "game/zombies/ZombieAttackingState.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/BehaviourTypeBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundManager.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/Zombie.h"
#include "game/zombies/ZombieHand.h"

LW_REGISTER_BEHAVIOUR_AS(lw::ZombieAttackingState, ZombieAttackingState) {
    t.field("stopAttackingDistance", &lw::ZombieAttackingState::stopAttackingDistance);
}

namespace lw {

namespace {
// The part of each run of the attack clip in which the swing lands, in runs of the clip.
constexpr float kSwingStart = 0.4f;
constexpr float kSwingEnd = 0.7f;
}  // namespace

void ZombieAttackingState::onStateEnter(Animator& animator) {
    player = animator.world().findWithTag("Player");
    // The chase left the agent stopped where it stands; the attack keeps it so.
    agent = animator.getComponent<NavAgent>();
    Zombie* zombie = animator.getComponent<Zombie>();
    ZombieHand* h = zombie ? zombie->zombieHand.get() : nullptr;
    hand = h ? h->getComponent<Collider>() : nullptr;
}

// The player is hurt once per contact start, so the hand's hit box is only there while a
// swing lands: each run of the attack clip takes it out and brings it back, which starts a
// new contact with a player standing in reach, once per swing.
void ZombieAttackingState::swingHand(Animator& animator, bool attacking) {
    Collider* box = hand.get();
    if (!box) return;
    const float run = animator.normalizedTime();
    const float phase = run - std::floor(run);
    box->setEnabled(!attacking || (phase >= kSwingStart && phase < kSwingEnd));
}

void ZombieAttackingState::onStateUpdate(Animator& animator) {
    SoundManager* sounds = SoundManager::Instance.get();
    if (AudioSource* channel = sounds ? sounds->zombieChannel.get() : nullptr; channel && !channel->isPlaying())
        channel->playOneShot(sounds->zombieAttack);
    swingHand(animator, true);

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
    self.setRotation(Quat::euler(0.f, std::atan2(f.x, f.z) / Quat::kDegToRad, 0.f));
}

void ZombieAttackingState::onStateExit(Animator& animator) {
    // Back to a hand that is always there, unless the zombie fell dead mid-swing: a body
    // lying against the player must not hit it.
    Enemy* enemy = animator.getComponent<Enemy>();
    if (enemy && enemy->isDead) {
        if (Collider* box = hand.get()) box->setEnabled(false);
    } else {
        swingHand(animator, false);
    }
    SoundManager* sounds = SoundManager::Instance.get();
    if (AudioSource* channel = sounds ? sounds->zombieChannel.get() : nullptr) channel->stop();
}

}  // namespace lw
