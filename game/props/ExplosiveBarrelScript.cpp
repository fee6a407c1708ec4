#include "game/props/ExplosiveBarrelScript.h"

#include <algorithm>

#include "engine/core/FieldChecks.h"
#include "engine/core/Format.h"
#include "engine/core/Saturating.h"
#include "engine/core/Template.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"
#include "game/props/TargetScript.h"
#include "game/weapons/IDamageable.h"
#include "game/zombies/Enemy.h"

namespace lw {

namespace {
// The blast lifts what it pushes a little, as if it came from just below the barrel.
constexpr float kUpwardsModifier = 0.5f;
}  // namespace

void ExplosiveBarrelScript::onUpdate() {
    if (explode && !routineStarted) {
        startRoutine(Explode());
        routineStarted = true;
    }
}

void ExplosiveBarrelScript::TakeDamage(int dmg) {
    health = saturatingSubtract(health, dmg);
    if (health <= 0 && !explode) explode = true;
}

int ExplosiveBarrelScript::falloffDamage(int damage, float distance, float radius) {
    const float t = std::clamp(distance / radius, 0.f, 1.f);
    const float from = static_cast<float>(damage);
    const float raw = from + (0.f - from) * t;
    return roundHalfEven(raw);
}

Routine ExplosiveBarrelScript::Explode() {
    co_await WaitSeconds{world().random().range(minTime, maxTime)};

    const Vec3 p = transform().position();
    const Quat r = transform().rotation();
    // The wreck comes first, so the blast throws its pieces about.
    if (destroyedBarrelPrefab) world().instantiate(*destroyedBarrelPrefab, p, r);

    std::vector<Collider*> found;
    if (PhysicsWorld* physics = world().service<PhysicsWorld>())
        found =
            physics->overlapSphere(p, explosionRadius, hitLayers, QueryTriggerInteraction::Ignore);
    for (Collider* collider : found) {
        if (!collider || !collider->alive()) continue;
        // Everything in reach is pushed, whatever it takes in damage.
        if (Rigidbody* body = collider->attachedRigidbody())
            body->addExplosionForce(explosionForce, p, explosionRadius, kUpwardsModifier,
                                    ForceMode::Impulse);

        SceneObject& hit = collider->object();
        int amount = damage;
        if (useDamageFalloff) {
            // Measured to the object's pivot, not to the nearest point of its shape.
            amount = falloffDamage(damage, Vec3::distance(p, hit.transform().position()),
                                   explosionRadius);
            if (amount <= 0) continue;
        }

        if (IDamageable* d = hit.getComponent<IDamageable>()) {
            d->TakeDamage(amount);
        } else {
            if (Enemy* enemy = hit.getComponent<Enemy>()) enemy->TakeDamage(amount);
            if (Player* player = hit.getComponent<Player>(); player && !player->isDead)
                player->TakeDamageFrom(amount, p);
        }

        if (hit.compareTag("ExplosiveBarrel"))
            if (ExplosiveBarrelScript* other = hit.getComponent<ExplosiveBarrelScript>();
                other && other != this)
                other->explode = true;
        if (hit.compareTag("Target"))
            if (TargetScript* target = hit.getComponent<TargetScript>()) target->isHit = true;
    }

    if (explosionPrefab) world().instantiate(*explosionPrefab, p, r);
    world().destroy(&object());
}

}  // namespace lw

LW_REGISTER_AS(lw::ExplosiveBarrelScript, ExplosiveBarrelScript) {
    using C = lw::ExplosiveBarrelScript;
    t.field("explode", &C::explode);
    t.field("explosionPrefab", &C::explosionPrefab);
    t.field("destroyedBarrelPrefab", &C::destroyedBarrelPrefab);
    // A negative wait or a radius of nothing would make the blast meaningless (the falloff
    // divides by the radius): refused at load.
    t.field("minTime", &C::minTime, lw::checks::notNegative);
    t.field("maxTime", &C::maxTime, lw::checks::notNegative);
    t.field("explosionRadius", &C::explosionRadius, lw::checks::positive);
    t.field("explosionForce", &C::explosionForce);
    t.field("damage", &C::damage);
    t.field("useDamageFalloff", &C::useDamageFalloff);
    t.field("hitLayers", &C::hitLayers);
    t.field("health", &C::health);
    t.op("TakeDamage", &C::TakeDamage);
}
