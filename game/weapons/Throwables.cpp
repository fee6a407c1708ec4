#include "game/weapons/Throwables.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundManager.h"
#include "game/weapons/GlobalReferences.h"
#include "game/zombies/Enemy.h"

namespace lw {

namespace {
// Every zombie collider caught in the blast takes this, however close: no falloff.
constexpr int kGrenadeDamage = 100;
}  // namespace

void Throwables::onStart() { countdown = delay; }

void Throwables::onUpdate() {
    if (!hasBeenThrown) return;
    countdown -= world().time().deltaTime();
    if (countdown <= 0.f && !hasExploded) {
        Explode();
        hasExploded = true;
    }
}

void Throwables::Explode() {
    GetThrowableEffect();
    world().destroy(&object());
}

void Throwables::GetThrowableEffect() {
    switch (throwableType) {
        case ThrowableType::Grenade:
            GrenadeEffect();
            return;
    }
    // Only code can put another value here (content refuses it). An exception out of a frame
    // hook would end the game, so the throwable goes without an effect and the log says why.
    world().log().error("[Grenade] Throwable type " +
                        std::to_string(static_cast<int32_t>(throwableType)) +
                        " is not implemented");
}

void Throwables::GrenadeEffect() {
    const Vec3 at = transform().position();
    if (GlobalReferences* refs = GlobalReferences::Instance.get())
        if (const Template* fx = refs->grenadeExplosionEffect)
            world().instantiate(*fx, at, transform().rotation());
    if (SoundManager* sm = SoundManager::Instance.get(); sm && sm->grenadeExplosionClip) {
        sm->PlayGrenadeExplosion();
        world().log().info(">>> Grenade Explosion Sound Played <<<");
    }
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics) return;
    // One hit per collider, not per zombie: a zombie with two colliders in range takes two.
    // The player and barrels are not hurt or set off; bodies among them are only pushed.
    std::vector<Ref<Collider>> caught;
    for (Collider* c : physics->overlapSphere(at, damageRadius)) caught.emplace_back(c);
    for (const Ref<Collider>& ref : caught) {
        Collider* c = ref.get();
        if (!c) continue;  // gone with an earlier hit
        SceneObject& o = c->object();
        if (Rigidbody* rb = o.getComponent<Rigidbody>())
            rb->addExplosionForce(explosionForce, at, damageRadius, 0.f, ForceMode::Force);
        if (Enemy* e = o.getComponent<Enemy>()) e->TakeDamage(kGrenadeDamage);
    }
}

}  // namespace lw

LW_REGISTER_AS(lw::Throwables, Throwables) {
    using T = lw::Throwables;
    t.field("delay", &T::delay);
    t.field("damageRadius", &T::damageRadius);
    t.field("explosionForce", &T::explosionForce);
    t.field("hasBeenThrown", &T::hasBeenThrown);
    t.field("throwableType", &T::throwableType);
}
