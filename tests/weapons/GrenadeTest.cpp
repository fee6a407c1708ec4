/*
 * Tests grenades from stock to blast: equipping and throwing through the weapon manager, the
 * separate thrower component, the count and its HUD text, the fuse, and the damage and push of the
 * explosion. The throwing tests go through keys or manager calls and then compare the mode flag,
 * the visible slots and buttons, the stock and the grenades in the world. The blast tests skip the
 * throw and arm a grenade in place, so its position is known exactly. Stock is shared through
 * GrenadeInventory::Instance, which the manager, the thrower and the tests all depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/hud/HUDManager.h"
#include "game/player/Player.h"
#include "game/weapons/GrenadeInventory.h"
#include "game/weapons/GrenadeThrower.h"
#include "game/weapons/Throwables.h"
#include "game/zombies/Enemy.h"
#include "tests/weapons/GunRange.h"

using json = nlohmann::json;
using lw::Enemy;
using lw::GrenadeInventory;
using lw::KeyCode;
using lw::SceneObject;
using lw::Throwables;
using lw::Vec3;
using lw::test::GunRange;

namespace {

// The range with a grenade stock, a HUD that swaps the fire and throw buttons, and the
// shipped grenade in the manager's hand (a little ahead of the eye, thrown level along +z).
json stockAndHud(int stock, json more = json::array()) {
    // Throw starts inactive and Fire active, the state outside grenade mode. The tests read the
    // mode from this pair as well as from the manager's flag.
    json objects = json::array({
        {{"name", "Stock"},
         {"components", {{{"type", "GrenadeInventory"}, {"grenadeCount", stock}}}}},
        {{"name", "HUD"},
         {"components",
          {{{"type", "HUDManager"},
            {"shootButton", "HUD/Fire"},
            {"grenadeButton", "HUD/Throw"},
            {"grenadeText", "HUD/Count"}}}},
         {"children",
          {{{"name", "Fire"}},
           {{"name", "Throw"}, {"active", false}},
           {{"name", "Count"}, {"components", {{{"type", "Text"}}}}}}}},
        {{"name", "Hand"}, {"position", {0.3, 1.4, 0.8}}},
    });
    for (auto& o : more) objects.push_back(o);
    return objects;
}

// The base constructor builds the level first, because the hand point and the prefab can only be
// looked up once the objects and content exist. Both are then set on the manager directly.
struct GrenadeRange : GunRange {
    explicit GrenadeRange(int stock, json more = json::array())
        : GunRange({}, {}, stockAndHud(stock, std::move(more))) {
        manager->grenadePrefab = w->content().findTemplate("Grenade");
        manager->grenadeHandPoint = at("Hand");
    }
    // Instance is dereferenced unchecked, so a live inventory is required. The test that destroys
    // the stock object doesn't call this again afterwards.
    GrenadeInventory& stock() { return *GrenadeInventory::Instance; }
    bool shown(const std::string& path) { return at(path)->activeSelf(); }
    std::vector<Throwables*> grenades() { return w->findAll<Throwables>(); }
};

// A stand-in zombie: Enemy with a lot of health, so every 100 shows, on colliders at `x`.
json target(const std::string& name, Vec3 at, json colliders, int hp = 1000) {
    // Enemy comes first and the given colliders follow on the same object. One enemy can thus own
    // several colliders, which the radius test uses to count hits per collider.
    json comps = json::array({{{"type", "Enemy"}, {"HP", hp}}});
    for (auto& c : colliders) comps.push_back(c);
    return {
        {"name", name}, {"tag", "Enemy"}, {"position", {at.x, at.y, at.z}}, {"components", comps}};
}

// A grenade armed at `at`, going off after its shipped 3 s fuse.
Throwables& dropGrenade(GunRange& r, Vec3 at) {
    SceneObject* g =
        r->instantiate(*r->content().findTemplate("Grenade"), at, lw::Quat::identity());
    g->getComponent<lw::Rigidbody>()->isKinematic = true;  // stays where it was put
    auto* t = g->getComponent<Throwables>();
    // This flag starts the fuse. Setting it by hand bypasses the manager and the inventory, so a
    // grenade can be dropped even in a range whose stock is 0.
    t->hasBeenThrown = true;
    return *t;
}

}  // namespace

TEST(Grenade, OneGrenadeEquippedThrownAndTheLastGunBack) {
    GrenadeRange r(1);
    r.manager->EquipWeapon(1);
    r.tap(KeyCode::G);
    EXPECT_TRUE(r.manager->isGrenadeEquipped);
    EXPECT_FALSE(r.shown("Slots/Gun0"));
    EXPECT_FALSE(r.shown("Slots/Gun1"));
    EXPECT_FALSE(r.shown("HUD/Fire"));
    EXPECT_TRUE(r.shown("HUD/Throw"));
    // Grenade mode only hides the gun. The manager still reports slot 1 as active, and that is the
    // slot shown again after the throw.
    EXPECT_EQ(r.manager->GetActiveWeapon(), &r.gun(1))
        << "the gun in hand is still the one put away";

    r.manager->ThrowGrenade();
    EXPECT_EQ(r.stock().grenadeCount, 0);
    EXPECT_EQ(r.logCount("[GrenadeInventory] Use 1 -> 0"), 1);
    EXPECT_EQ(r.logCount("[Grenade] Thrown. Stock now 0"), 1);
    EXPECT_FALSE(r.manager->isGrenadeEquipped);
    EXPECT_TRUE(r.shown("Slots/Gun1"));
    EXPECT_TRUE(r.shown("HUD/Fire"));
    EXPECT_FALSE(r.shown("HUD/Throw"));
    ASSERT_EQ(r.grenades().size(), 1u);
    EXPECT_TRUE(r.grenades()[0]->hasBeenThrown);
    EXPECT_EQ(r.at("HUD/Count")->getComponent<lw::Text>()->text, "0");
    // The throw is an impulse of 15 along the hand's forward axis: 15 / mass forward.
    r.w.step();
    // The impulse takes effect in the step just run. Only x and z are compared, since gravity has
    // already changed y.
    auto* rb = r.grenades()[0]->getComponent<lw::Rigidbody>();
    EXPECT_NEAR(rb->velocity().z, 15.f / rb->mass, 0.05f);
    EXPECT_NEAR(rb->velocity().x, 0.f, 1e-3f);

    // With the stock at 0 the key is refused with a log line, and the gun stays in view instead of
    // being put away for nothing.
    r.tap(KeyCode::G);
    EXPECT_EQ(r.logCount("[Grenade] Cannot equip, stock 0"), 1);
    EXPECT_FALSE(r.manager->isGrenadeEquipped);
    EXPECT_TRUE(r.shown("Slots/Gun1"));
}

TEST(Grenade, AThrowWithoutStockOrOutsideGrenadeModeKeepsTheMode) {
    GrenadeRange r(1);
    r.manager->ThrowGrenade();  // not in grenade mode: nothing
    EXPECT_EQ(r.stock().grenadeCount, 1);
    EXPECT_TRUE(r.grenades().empty());

    r.manager->EquipGrenade();
    // Equipping is refused at stock 0, so the count is emptied after entering the mode. That is
    // how the throw's own stock check is reached.
    r.stock().grenadeCount = 0;
    r.manager->ThrowGrenade();
    EXPECT_EQ(r.logCount("[Grenade] No stock"), 1);
    EXPECT_TRUE(r.manager->isGrenadeEquipped);
    EXPECT_TRUE(r.shown("HUD/Throw"));

    // With no inventory at all the throw must log and return, leaving the mode on just as an empty
    // stock does.
    r.w->destroyImmediate(&r.stock().object());
    r.manager->ThrowGrenade();
    EXPECT_EQ(r.logCount("[Grenade] No GrenadeInventory"), 1);
    EXPECT_TRUE(r.manager->isGrenadeEquipped);
    r.manager->EquipWeapon(0);  // a weapon button ends it without a throw
    EXPECT_FALSE(r.manager->isGrenadeEquipped);
    EXPECT_TRUE(r.shown("Slots/Gun0"));
}

TEST(Grenade, TheThrowReturnsToTheLastEquippedSlotNotTheLastKey) {
    GrenadeRange r(2);
    r.manager->EquipWeapon(1);
    // Now the visible slot (0) and lastWeaponIndex (1) disagree, so the throw below shows which of
    // them decides the gun that comes back.
    r.tap(KeyCode::Alpha1);  // the number key switches without touching lastWeaponIndex
    EXPECT_TRUE(r.shown("Slots/Gun0"));
    EXPECT_EQ(r.manager->lastWeaponIndex, 1);
    r.tap(KeyCode::G);
    r.manager->ThrowGrenade();
    EXPECT_TRUE(r.shown("Slots/Gun1"));
    EXPECT_FALSE(r.shown("Slots/Gun0"));
    EXPECT_EQ(r.manager->lastWeaponIndex, 1);
    // A number key in grenade mode shows a gun but leaves the mode and the throw button on.
    r.tap(KeyCode::G);
    r.tap(KeyCode::Alpha2);
    EXPECT_TRUE(r.manager->isGrenadeEquipped);
    EXPECT_TRUE(r.shown("Slots/Gun1"));
    EXPECT_TRUE(r.shown("HUD/Throw"));
}

TEST(GrenadeInventory, UseNeverGoesBelowZeroAndAddStopsAtTheLargestCount) {
    GrenadeRange r(2);
    EXPECT_EQ(r.logCount("[GrenadeInventory] Start with count=2"), 1);
    EXPECT_EQ(r.at("HUD/Count")->getComponent<lw::Text>()->text, "2");
    // Asking for 3 with 2 in stock gives 0, not -1. The log shows the amount asked for and the
    // resulting count.
    r.stock().UseGrenade(3);
    EXPECT_EQ(r.stock().grenadeCount, 0);
    EXPECT_EQ(r.logCount("[GrenadeInventory] Use 3 -> 0"), 1);
    r.stock().AddGrenade(2);
    EXPECT_EQ(r.logCount("[GrenadeInventory] Add 2 -> 2"), 1);
    // 2 plus the largest int would overflow, which is undefined for signed integers. The count
    // must stop at the maximum, and the HUD must show that same number.
    r.stock().AddGrenade(std::numeric_limits<int>::max());
    EXPECT_EQ(r.stock().grenadeCount, std::numeric_limits<int>::max());
    EXPECT_EQ(r.at("HUD/Count")->getComponent<lw::Text>()->text,
              std::to_string(std::numeric_limits<int>::max()));
}

TEST(GrenadeInventory, ASecondOneRemovesItself) {
    GrenadeRange r(
        1, json::array({{{"name", "Stock2"},
                         {"components", {{{"type", "GrenadeInventory"}, {"grenadeCount", 9}}}}}}));
    EXPECT_EQ(r.logCount("[GrenadeInventory] Duplicate detected on Stock2. Destroying this one."),
              1);
    EXPECT_EQ(r.at("Stock2"), nullptr);
    // A count of 1 and not 9 shows that the first inventory was kept and nothing was merged from
    // the duplicate.
    EXPECT_EQ(r.stock().grenadeCount, 1);
}

TEST(Grenade, TheFuseRunsOnGameTimeAndStandsStillAtTimeScaleZero) {
    GrenadeRange r(
        0, json::array({target("Z", {0, 1, 10},
                               json::array({{{"type", "SphereCollider"}, {"radius", 0.5}}}))}));
    Throwables& g = dropGrenade(r, {0, 0.2f, 10});
    Enemy* z = r.at("Z")->getComponent<Enemy>();
    // 2.95 s is 177 frames, just short of the 3 s fuse at 180. The next 0.1 s carries it past the
    // end. After that z is checked and not g, because the grenade removes itself.
    r.w.stepSeconds(2.95);
    EXPECT_FALSE(g.exploded());
    EXPECT_EQ(z->HP, 1000);
    r.w.stepSeconds(0.1);
    EXPECT_EQ(z->HP, 900);
    EXPECT_EQ(r.logCount(">>> Grenade Explosion Sound Played <<<"), 1);
    EXPECT_EQ(r.soundCount("GrenadeChannel"), 1);
    r.w.step();
    EXPECT_TRUE(r.grenades().empty()) << "the grenade removes itself";

    // An unthrown grenade never goes off, and at time scale 0 a thrown one waits for ever.
    Throwables& frozen = dropGrenade(r, {0, 0.2f, 10});
    SceneObject* unthrown =
        r->instantiate(*r->content().findTemplate("Grenade"), {5, 0.2f, 5}, lw::Quat::identity());
    // One frame runs at normal speed before the freeze, so the countdown must stand at 3 - 1/60,
    // about 2.983, after all 600 frozen frames.
    r.w.step();
    r->time().setTimeScale(0.f);
    r.w.step(600);  // ten seconds of real time
    EXPECT_FALSE(frozen.exploded());
    EXPECT_NEAR(frozen.countdownLeft(), 3.f - 1.f / 60.f, 1e-4f);
    r->time().setTimeScale(1.f);
    // Enough for the 2.983 s left on the fuse. The thrown grenade takes the zombie from 900 to
    // 800, while the one never thrown is still there and unexploded.
    r.w.stepSeconds(3.5);
    EXPECT_EQ(z->HP, 800);
    EXPECT_NE(r.at(unthrown->name()), nullptr);
    EXPECT_FALSE(unthrown->getComponent<Throwables>()->exploded());
}

TEST(Grenade, EveryZombieColliderInTheRadiusTakesAHundred) {
    auto sphere = [](Vec3 c, float radius) {
        return json{{"type", "SphereCollider"}, {"radius", radius}, {"center", {c.x, c.y, c.z}}};
    };
    // The grenade at the origin of the range floor; shipped radius 20.
    GrenadeRange r(0, json::array({
                          target("Close", {0, 0.5f, 2}, json::array({sphere({0, 0, 0}, 0.4f)})),
                          target("Edge", {0, 0.5f, 20.3f},
                                 json::array({sphere({0, 0, 0}, 0.4f)})),  // reaches in to 19.9
                          target("Beyond", {0, 0.5f, 20.6f},
                                 json::array({sphere({0, 0, 0}, 0.4f)})),  // nearest 20.2
                          target("Two", {3, 0.5f, 0},
                                 json::array({sphere({0, 0, 0}, 0.3f), sphere({0, 1, 0}, 0.3f)})),
                          target("Dead", {-3, 0.5f, 0}, json::array({sphere({0, 0, 0}, 0.3f)}), 50),
                      }));
    r->destroyImmediate(r.at("Wall"));
    Enemy* dead = r.at("Dead")->getComponent<Enemy>();
    // Damage of 50 on 50 HP kills it before the blast, so the explosion also meets a zombie that
    // is already dead while the others take their hits.
    dead->TakeDamage(50);
    ASSERT_TRUE(dead->isDead);
    dropGrenade(r, {0, 0.2f, 0});
    r.w.stepSeconds(3.1);
    // What counts is the nearest point of a collider, not its centre. Edge is centred beyond 20 m
    // but reaches in to 19.9 and is hit, while Beyond stops at 20.2 and keeps its 1000.
    EXPECT_EQ(r.at("Close")->getComponent<Enemy>()->HP, 900);
    EXPECT_EQ(r.at("Edge")->getComponent<Enemy>()->HP, 900);
    EXPECT_EQ(r.at("Beyond")->getComponent<Enemy>()->HP, 1000);
    // Two has two spheres on one Enemy, so it loses 2 * 100 = 200.
    EXPECT_EQ(r.at("Two")->getComponent<Enemy>()->HP, 800) << "one hit per collider";
}

TEST(Grenade, ThePlayerOnTheGrenadeIsUnharmedAndABarrelIsPushedNotSetOff) {
    GrenadeRange r(0, json::array({
                          {{"name", "Player"},
                           {"tag", "Player"},
                           {"position", {0, 0, 5}},
                           {"components",
                            {{{"type", "CharacterController"},
                              {"radius", 0.4},
                              {"height", 1.8},
                              {"center", {0, 0.9, 0}}},
                             {{"type", "Player"}}}}},
                          {{"name", "Barrel"},
                           {"tag", "ExplosiveBarrel"},
                           {"position", {4, 0.6, 0}},
                           {"components",
                            {{{"type", "Rigidbody"}, {"mass", 1.0}, {"useGravity", false}},
                             {{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.0}}}}},
                      }));
    // Placed inside the player's capsule, so distance can't be what spares the player.
    dropGrenade(r, {0, 1.2f, 5});
    SceneObject* barrel = r.at("Barrel");
    barrel->transform().setPosition(
        {4, 1.2f, 5});  // level with the grenade, 4 m to its side, in the air
    r.w.stepSeconds(3.0);
    // The barrel has no gravity and must still be at rest here, so any speed seen 0.05 s later
    // comes from the blast alone.
    EXPECT_EQ(barrel->getComponent<lw::Rigidbody>()->velocity().x, 0.f);
    r.w.stepSeconds(0.05);
    EXPECT_EQ(r.at("Player")->getComponent<lw::Player>()->HP, 100);
    EXPECT_FALSE(r.at("Player")->getComponent<lw::Player>()->isDead);
    // A force of 1200 at a fifth of the radius (falloff 0.8) for one fixed step on 1 kg.
    const Vec3 v = barrel->getComponent<lw::Rigidbody>()->velocity();
    // The falloff is 1 - 4 / 20 = 0.8, giving 1200 * 0.8 / 60 = 16 m/s. The push runs along x
    // because barrel and grenade share the same y and z.
    EXPECT_NEAR(v.x, 1200.f * 0.8f / 60.f, 0.5f);
    EXPECT_NEAR(v.y, 0.f, 0.5f);
    EXPECT_NE(r.at("Barrel"), nullptr) << "the blast does not set it off or remove it";
    EXPECT_EQ(r.logCount("Hit a Barrel"), 0);
}

// The order of the two listeners matters. The manager sees a stock of 1 and enters the mode, then
// the thrower uses that grenade. In the other order the manager would find 0 and refuse, and the
// mode check would fail.
TEST(GrenadeThrower, TheGKeyThrowsAtTheLaunchSpeedTiltedUp) {
    GrenadeRange r(1, json::array({{{"name", "Thrower"},
                                    {"position", {0, 1.4, 1}},
                                    {"components",
                                     {{{"type", "GrenadeThrower"},
                                       {"throwPoint", "Thrower"},
                                       {"grenadePrefab", "Grenade"}}}}}}));
    // One press: the thrower (created later) and the manager each see the key; with one
    // grenade the manager goes first here and enters grenade mode, then the thrower throws.
    r.tap(KeyCode::G);
    EXPECT_TRUE(r.manager->isGrenadeEquipped);
    ASSERT_EQ(r.grenades().size(), 1u);
    EXPECT_EQ(r.stock().grenadeCount, 0);
    EXPECT_EQ(r.logCount(">>> Grenade Throw Sound Played <<<"), 1);
    r.w.step();
    const Vec3 v = r.grenades()[0]->getComponent<lw::Rigidbody>()->velocity();
    // 12 along (0, 0.2, 1) normalised, less two frames of gravity (the throw's and the next).
    const float n = std::sqrt(1.04f);
    EXPECT_NEAR(v.z, 12.f / n, 0.05f);
    EXPECT_NEAR(v.y, 12.f * 0.2f / n - 2.f * 9.81f / 60.f, 0.05f);
    r.tap(KeyCode::G);  // no stock: silently nothing
    EXPECT_EQ(r.grenades().size(), 1u);
}

TEST(Grenade, OnADesktopTheLeftButtonsReleaseThrowsAndTheGunDoesNotFire) {
    GrenadeRange r(2);
    r.tap(KeyCode::G);
    // The throw belongs to the release, so press and release each get a frame and the mode is
    // checked in between.
    r.press(0);
    r.w.step();
    EXPECT_TRUE(r.manager->isGrenadeEquipped) << "the press alone does not throw";
    r.release(0);
    r.w.step();
    EXPECT_FALSE(r.manager->isGrenadeEquipped);
    EXPECT_EQ(r.stock().grenadeCount, 1);
    EXPECT_EQ(r.grenades().size(), 1u);
    // A few more frames would let a late shot from the same click show up as a missing bullet.
    r.w.step(3);
    EXPECT_EQ(r.gun(0).bulletsLeft, 30) << "the click was the throw, not a shot";
    // Outside grenade mode the button is the gun's again.
    r.press(0);
    r.w.step();
    r.release(0);
    r.w.step();
    // The same click now costs one bullet, 30 to 29, and leaves the remaining grenade in stock.
    EXPECT_EQ(r.stock().grenadeCount, 1);
    EXPECT_EQ(r.gun(0).bulletsLeft, 29);
}
