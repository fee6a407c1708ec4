/*
 * Checks which slot is in hand, how it changes, and where picked-up ammo and grenades go. Two
 * fixtures serve the tests: GunRange for a manager with two working guns, and BareSlots for slots
 * that hold no gun, including the case of no slots. Slots are switched by number keys, which take
 * effect in a step, or by direct calls, which take effect at once. The manager is reached through
 * one shared Instance, so a second one has to give way.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/TypeBuilder.h"
#include "tests/weapons/GunRange.h"

using json = nlohmann::json;
using lw::KeyCode;
using lw::SceneObject;
using lw::WeaponManager;
using lw::test::GunRange;
using lw::test::TestWorld;

namespace {

bool shown(GunRange& r, int slot) { return r.at("Slots/Gun" + std::to_string(slot))->activeSelf(); }

// A manager over `n` bare slots (no guns), in a world of its own.
struct BareSlots {
    TestWorld w;
    WeaponManager* m = nullptr;
    // Builds slots S0, S1 and so on under "Slots" and lists their paths for the manager. An active
    // of 0 makes no call, as slot 0 is in hand from the start; BareSlots(3, 2) ends with S2 in
    // hand.
    explicit BareSlots(int n, int active = 0) {
        json slots = json::array(), paths = json::array();
        for (int i = 0; i < n; ++i) {
            slots.push_back({{"name", "S" + std::to_string(i)}});
            paths.push_back("Slots/S" + std::to_string(i));
        }
        w.addScene(
            "Bare",
            json::array({{{"name", "Slots"}, {"children", slots}},
                         {{"name", "Weapons"},
                          {"components", {{{"type", "WeaponManager"}, {"weaponSlots", paths}}}}}}));
        w.compile();
        w->loadFirstScene(0);
        m = w->findActive("Weapons")->getComponent<WeaponManager>();
        // A full frame runs before the switch, so SwitchWeapon acts on a manager that has already
        // started.
        w.step();
        if (active) m->SwitchWeapon(active);
    }
};

}  // namespace

TEST(WeaponManager, OnlyTheFirstSlotIsInHandAtTheStart) {
    GunRange r;
    EXPECT_TRUE(shown(r, 0));
    EXPECT_FALSE(shown(r, 1));
    EXPECT_EQ(r.manager->GetActiveWeapon(), &r.gun(0));
    EXPECT_EQ(r.manager->GetActiveWeaponSlot(), r.at("Slots/Gun0"));
    EXPECT_EQ(r.manager->GetUnActiveWeaponSlot(), r.at("Slots/Gun1"));
    EXPECT_EQ(WeaponManager::Instance.get(), r.manager);
}

TEST(WeaponManager, TheNumberKeysSwitchSlots) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;  // pressed together in one frame
        int active;
    };
    // Each case gets a fresh range and so begins at slot 0. With 1 and 2 down in the same frame
    // the higher slot wins, and 3 does nothing because there are two slots.
    for (const Case& c :
         {Case{"2", {KeyCode::Alpha2}, 1}, Case{"3 is no slot", {KeyCode::Alpha3}, 0},
          Case{"1 and 2 together", {KeyCode::Alpha1, KeyCode::Alpha2}, 1},
          Case{"1 again", {KeyCode::Alpha1}, 0}}) {
        SCOPED_TRACE(c.what);
        GunRange r;
        for (KeyCode k : c.keys) r.key(k, true);
        r.w.step();
        EXPECT_EQ(r.manager->activeIndex(), c.active);
        EXPECT_EQ(shown(r, 0), c.active == 0);
        EXPECT_EQ(shown(r, 1), c.active == 1);
        EXPECT_EQ(r.manager->lastWeaponIndex, 0);  // only EquipWeapon writes it
    }
}

TEST(WeaponManager, IndicesOutsideTheSlotsAreIgnored) {
    GunRange r;
    // 2 is the first index past the end of two slots, 5 lies well beyond it and -1 is below the
    // start. All three ways to switch must refuse them without a log line or a changed
    // lastWeaponIndex.
    for (int bad : {5, 2, -1}) {
        SCOPED_TRACE(bad);
        r.manager->SwitchWeapon(bad);
        r.manager->SwitchToWeapon(bad);
        r.manager->EquipWeapon(bad);
        EXPECT_EQ(r.manager->activeIndex(), 0);
        EXPECT_TRUE(shown(r, 0));
        EXPECT_FALSE(shown(r, 1));
        EXPECT_EQ(r.manager->lastWeaponIndex, 0);
    }
    EXPECT_EQ(r.logCountPrefix("Switched weapon to slot: "), 0);
}

// EquipWeapon does more than change slots: it records lastWeaponIndex, clears the grenade flag and
// swaps the two on-screen buttons. SwitchToWeapon changes the slot and logs it but leaves
// lastWeaponIndex alone, so at the end that still reads 1 with slot 0 in hand.
TEST(WeaponManager, EquipAndSwitchTo) {
    GunRange r({}, {}, json::array({{{"name", "Fire"}}, {{"name", "Throw"}}}));
    r.manager->shootButton = r.at("Fire");
    r.manager->grenadeButton = r.at("Throw");
    r.manager->isGrenadeEquipped = true;
    // Hidden beforehand, so that finding it shown afterwards proves EquipWeapon did it.
    r.at("Fire")->setActive(false);
    r.manager->EquipWeapon(1);
    EXPECT_TRUE(shown(r, 1));
    EXPECT_FALSE(shown(r, 0));
    EXPECT_EQ(r.manager->lastWeaponIndex, 1);
    EXPECT_FALSE(r.manager->isGrenadeEquipped);
    EXPECT_TRUE(r.at("Fire")->activeSelf());
    EXPECT_FALSE(r.at("Throw")->activeSelf());
    r.manager->SwitchToWeapon(0);
    EXPECT_TRUE(shown(r, 0));
    EXPECT_EQ(r.logCount("Switched weapon to slot: 0"), 1);
    EXPECT_EQ(r.manager->lastWeaponIndex, 1);
}

TEST(WeaponManager, TheOtherSlot) {
    {
        BareSlots one(1);
        // The only slot is the one in hand, so there is no other to return.
        EXPECT_EQ(one.m->GetUnActiveWeaponSlot(), nullptr);
        EXPECT_EQ(one.m->GetActiveWeapon(), nullptr);  // a slot without a gun
    }
    {
        BareSlots three(3, 2);
        // With S2 in hand the answer is S0, not its neighbour S1.
        EXPECT_EQ(three.m->GetUnActiveWeaponSlot(), three.w->findByPath("Slots/S0"));
    }
    {
        BareSlots none(0);
        EXPECT_EQ(none.m->GetActiveWeaponSlot(), nullptr);
        EXPECT_EQ(none.m->GetActiveWeapon(), nullptr);
        EXPECT_EQ(none.m->GetUnActiveWeaponSlot(), nullptr);
        // With no slots even index 0 is out of range, and the frame after it must cope with an
        // empty list.
        none.m->SwitchWeapon(0);
        none.w.step();
    }
}

TEST(WeaponManager, AddAmmoGoesToTheReserveOfTheGunInHand) {
    GunRange r(json{{"totalAmmo", 30}});
    // 30 + 70 gives 100 in reserve. The magazine is left alone, and so is the hidden gun with its
    // 90.
    r.manager->AddAmmo(70);
    EXPECT_EQ(r.gun(0).totalAmmo, 100);
    EXPECT_EQ(r.gun(0).bulletsLeft, 30);
    EXPECT_EQ(r.gun(1).totalAmmo, 90);
    auto lines = r.w.log().messages();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Adding 70 ammo...");
    EXPECT_EQ(lines.back(), "Added 70 ammo! Total now: 100");
    // It stops at the largest count instead of wrapping round.
    r.manager->AddAmmo(std::numeric_limits<int>::max());
    EXPECT_EQ(r.gun(0).totalAmmo, std::numeric_limits<int>::max());
    // The line names the amount asked for, although only 2147483547 fitted on top of the 100
    // already there.
    EXPECT_TRUE(r.w.log().contains("Added 2147483647 ammo! Total now: 2147483647"));
}

TEST(WeaponManager, AddAmmoWithNoGunInHandWarns) {
    BareSlots one(1);
    // Cleared so that the exact count of two lines covers AddAmmo and nothing logged at the start.
    one.w.log().clear();
    one.m->AddAmmo(30);
    auto lines = one.w.log().messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Adding 30 ammo...");
    EXPECT_EQ(lines[1], "No active weapon to add ammo to!");
    // Of the two lines just the second is a warning; "Adding" is written before it is known
    // whether there is a gun.
    EXPECT_EQ(one.w.log().messages(lw::LogLevel::Warning).size(), 1u);
}

TEST(WeaponManager, AddGrenadeCountsOnItsOwnCounterAndSaturates) {
    BareSlots one(1);
    one.m->AddGrenade(2);
    // The counter starts at 3, so adding 2 makes 5. No gun is needed for it.
    EXPECT_EQ(one.m->grenadeCount, 5);
    EXPECT_TRUE(one.w.log().contains("Grenade added. Total: 5"));
    one.m->AddGrenade(std::numeric_limits<int>::max());
    EXPECT_EQ(one.m->grenadeCount, std::numeric_limits<int>::max());
}

// Hiding a slot stops the gun from reading input but not its pending delayed calls. Were they
// dropped, a gun put away in the middle of a cool-down or reload would come back unable to fire.
TEST(WeaponManager, AHiddenGunIsStillReArmedByItsDelayedCalls) {
    GunRange r(json{{"shootingDelay", 0.5}, {"reloadTime", 0.5}});
    lw::Weapon& g = r.gun(0);
    g.Shoot();
    EXPECT_FALSE(g.readyToShoot);
    r.tap(KeyCode::Alpha2);  // put away mid cool-down
    r.w.stepSeconds(0.6);
    EXPECT_TRUE(g.readyToShoot);
    r.tap(KeyCode::Alpha1);
    g.Reload();
    r.tap(KeyCode::Alpha2);  // and mid reload
    r.w.stepSeconds(0.6);
    EXPECT_FALSE(g.isReloading);
    EXPECT_EQ(g.bulletsLeft, 30);
    // Put away, a gun reads no trigger.
    r.press(0);
    r.w.step(3);
    EXPECT_EQ(g.bulletsLeft, 30);
    // The same press does reach the gun in hand, which fires one of its 30 rounds.
    EXPECT_EQ(r.gun(1).bulletsLeft, 29);
}

TEST(WeaponManager, ASecondManagerRemovesItself) {
    GunRange r({}, {},
               json::array({{{"name", "Spare"}, {"components", {{{"type", "WeaponManager"}}}}}}));
    // The whole "Spare" object goes, and Instance still refers to the first manager.
    EXPECT_EQ(r.w->findActive("Spare"), nullptr);
    EXPECT_EQ(WeaponManager::Instance.get(), r.manager);
}
