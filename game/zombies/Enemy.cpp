#include "game/zombies/Enemy.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Saturating.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/audio/SoundManager.h"
#include "game/flow/LevelFigures.h"

LW_REGISTER_AS(lw::Enemy, Enemy) {
    t.field("isDead", &lw::Enemy::isDead);
    t.field("HP", &lw::Enemy::HP);
    t.field("disappearDelay", &lw::Enemy::disappearDelay);
    t.op("TakeDamage", &lw::Enemy::TakeDamage);
}

namespace lw {

void Enemy::onStart() {
    animator = getComponent<Animator>();
    navAgent = getComponent<NavAgent>();
    found_ = true;
}

// A grenade or a barrel can hit a zombie in the frame it was spawned, before its first
// frame; its companions are looked up then rather than the hit losing its animation.
Animator* Enemy::findAnimator() {
    if (!found_) onStart();
    return animator.get();
}

void Enemy::TakeDamage(int damageAmount) {
    HP = saturatingSubtract(HP, damageAmount);
    Animator* anim = findAnimator();
    // Hurt and death share the zombies' second channel; no sound manager, no sound.
    SoundManager* sounds = SoundManager::Instance.get();
    AudioSource* channel = sounds ? sounds->zombieChannel2.get() : nullptr;
    if (HP <= 0) {
        const int r = world().random().range(0, 2);
        if (anim) anim->setTrigger(r == 0 ? "DIE1" : "DIE2");
        if (!isDead)
            if (LevelFigures* figures = LevelFigures::of(world())) figures->noteKill();
        isDead = true;
        if (auto* body = getComponent<CapsuleCollider>()) body->setEnabled(false);
        if (NavAgent* agent = navAgent.get()) agent->setEnabled(false);
        if (!isDisappearing) startRoutine(DisappearAfterDelay());
        if (channel) channel->playOneShot(sounds->zombieDeath);
    } else {
        if (anim) anim->setTrigger("DAMAGE");
    }
    // Every hit groans, the killing one too: over the death clip, not instead of it.
    if (channel) channel->playOneShot(sounds->zombieHurt);
}

Routine Enemy::DisappearAfterDelay() {
    isDisappearing = true;
    co_await WaitSeconds{disappearDelay};
    world().destroy(&object());
}

}  // namespace lw
