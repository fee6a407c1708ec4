#include "game/weapons/Bullet.h"

#include "engine/core/Template.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/flow/LevelFigures.h"
#include "game/hud/HitFeedback.h"
#include "game/props/ExplosiveBarrelScript.h"
#include "game/weapons/GlobalReferences.h"
#include "game/zombies/Enemy.h"

namespace lw {

void Bullet::onCollisionEnter(const Collision& collision) {
    if (!collision.object) return;
    SceneObject& hit = *collision.object;
    Log& log = world().log();
    if (hit.compareTag("Target")) {
        log.info("Hit " + hit.name());
        CreateBulletImpactEffect(collision);
        world().destroy(&object());
    }
    if (hit.compareTag("Wall")) {
        log.info("Hit a wall");
        CreateBulletImpactEffect(collision);
        world().destroy(&object());
    }
    if (hit.compareTag("ExplosiveBarrel")) {
        log.info("Hit a Barrel");
        CreateBulletImpactEffect(collision);
        // The barrel's script sits on the part that was hit or above it; any one bullet sets it
        // off, whatever its health.
        SceneObject* part = collision.collider ? &collision.collider->object() : &hit;
        if (ExplosiveBarrelScript* barrel = part->getComponentInParent<ExplosiveBarrelScript>())
            barrel->explode = true;
        world().destroy(&object());
    }
    if (hit.compareTag("Enemy")) {
        log.info("Hit an enemy");
        if (Enemy* enemy = hit.getComponent<Enemy>(); enemy && !enemy->isDead) {
            if (LevelFigures* figures = LevelFigures::of(world())) figures->noteHit();
            enemy->TakeDamage(bulletDamage);
            if (HitFeedback* feedback = HitFeedback::Instance.get()) feedback->EnemyHit();
        }
        CreateBloodSprayEffect(collision);  // a dead body bleeds too
        world().destroy(&object());
    }
}

void Bullet::CreateBulletImpactEffect(const Collision& collision) {
    const GlobalReferences* refs = GlobalReferences::Instance.get();
    attachEffect(refs ? refs->bulletImpactEffectPrefab : nullptr, collision);
}

void Bullet::CreateBloodSprayEffect(const Collision& collision) {
    const GlobalReferences* refs = GlobalReferences::Instance.get();
    attachEffect(refs ? refs->bloodSprayEffect : nullptr, collision);
}

void Bullet::attachEffect(const Template* effect, const Collision& collision) {
    // A level without its effect holder or template shows no effect; the hit itself still counts.
    if (!effect || collision.contacts.empty() || !collision.object ||
        collision.object->destroying())
        return;
    const ContactPoint& contact = collision.contacts.front();
    SceneObject* fx =
        world().instantiate(*effect, contact.point, Quat::lookRotation(contact.normal, Vec3::up()));
    // Riding on the hit object, the effect follows it and goes with it.
    if (fx) fx->setParent(collision.object, true);
}

}  // namespace lw

LW_REGISTER_AS(lw::Bullet, Bullet) { t.field("bulletDamage", &lw::Bullet::bulletDamage); }
