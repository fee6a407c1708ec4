/*
 * Turns a key press, or a call to the registered operation, into one thrown grenade. A throw
 * checks the shared stock and its own references, creates the grenade, launches and arms it, and
 * then pays for it. The sound comes last and is optional.
 */
#include "game/weapons/GrenadeThrower.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundManager.h"
#include "game/weapons/GrenadeInventory.h"
#include "game/weapons/Throwables.h"

namespace lw {

void GrenadeThrower::onUpdate() {
    if (Input::of(world()).getKeyDown(KeyCode::G)) ThrowGrenade();
}

void GrenadeThrower::ThrowGrenade() {
    GrenadeInventory* stock = GrenadeInventory::Instance.get();
    if (!stock || stock->grenadeCount <= 0) return;
    // Without its point or template the thrower has nothing to throw; the stock is kept.
    SceneObject* point = throwPoint.get();
    const Template* prefab = grenadePrefab;
    if (!point || !prefab) return;
    const Transform& at = point->transform();
    SceneObject* grenade = world().instantiate(*prefab, at.position(), at.rotation());
    if (!grenade) return;
    if (Rigidbody* rb = grenade->getComponent<Rigidbody>()) {
        // Vec3::normalized gives the zero vector for lengths of 0.00001 or less.
        const Vec3 d = (at.forward() + Vec3::up() * (upwardBoost * 0.1f)).normalized();
        // With the default boost of 2, a level throw point gives forward plus 0.2 up, about 11
        // degrees above the horizon; normalizing keeps the launch speed at throwForce whatever the
        // boost.
        rb->addForce(d * throwForce, ForceMode::VelocityChange);
    }
    // The fuse counts down only while this is set, so an unarmed grenade would lie there without
    // exploding.
    if (Throwables* t = grenade->getComponent<Throwables>()) t->hasBeenThrown = true;
    // Spent only once the grenade exists, so a failed creation costs nothing.
    stock->UseGrenade(1);
    if (SoundManager* sm = SoundManager::Instance.get(); sm && sm->grenadeThrowClip) {
        sm->PlayGrenadeThrow();
        world().log().info(">>> Grenade Throw Sound Played <<<");
    }
}

}  // namespace lw

LW_REGISTER_AS(lw::GrenadeThrower, GrenadeThrower) {
    using G = lw::GrenadeThrower;
    t.field("throwPoint", &G::throwPoint);
    t.field("grenadePrefab", &G::grenadePrefab);
    t.field("throwForce", &G::throwForce);
    t.field("upwardBoost", &G::upwardBoost);
    t.op("ThrowGrenade", &G::ThrowGrenade);
}
