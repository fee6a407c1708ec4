/*
 * Checks how rounds move from reserve to magazine, what refuses or starts a reload, and how aiming
 * and recoil reach the animator. A reload has two halves: Reload sets isReloading and plays the
 * sound, and a delayed ReloadCompleted moves the rounds once reloadTime has passed. Tests
 * therefore look shortly before and shortly after that moment. Where triggers matter, a bare
 * animator is added to the gun and its flags are read directly.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "tests/weapons/GunRange.h"

using json = nlohmann::json;
using lw::Weapon;
using lw::test::GunRange;

namespace {

// A gun animator with the five triggers and nothing else, so a test can see which were set.
json triggerAnimator() {
    // With one state and no transitions nothing uses a trigger up, so it stays set until a test
    // resets it.
    return json::parse(R"({"type": "Animator", "controller": {
        "parameters": {"RECOIL": "trigger", "RECOIL_ADS": "trigger", "RELOAD": "trigger",
                       "enterADS": "trigger", "exitADS": "trigger"},
        "states": [{"name": "Idle"}]}})");
}

}  // namespace

TEST(WeaponReload, MovesRoundsFromTheReserveAfterTheReloadTime) {
    struct Case {
        int magazine, left, reserve;
        int leftAfter, reserveAfter;
    };
    // The rounds moved are the smaller of the room in the magazine and the reserve. With 12 of 30
    // loaded and 10 in reserve there is room for 18 but only 10 to move, giving 22 and 0. A full
    // magazine goes through the whole reload and moves nothing.
    for (const Case c : {Case{30, 12, 10, 22, 0}, Case{30, 0, 100, 30, 70}, Case{8, 3, 2, 5, 0},
                         Case{30, 30, 0, 30, 0}, Case{30, 30, 15, 30, 15}}) {
        SCOPED_TRACE(testing::Message() << c.magazine << "/" << c.left << "/" << c.reserve);
        GunRange r(
            json{{"magazineSize", c.magazine}, {"totalAmmo", c.reserve}, {"reloadTime", 0.5}});
        Weapon& g = r.gun();
        g.bulletsLeft = c.left;
        g.Reload();
        EXPECT_TRUE(g.isReloading);
        // Were it not ignored, the sound and the completion line below would not each be counted
        // once.
        g.Reload();  // a second one during the reload is ignored
        r.w.stepSeconds(0.45);
        // 0.05 s before the end nothing has moved yet: the rounds are transferred at completion,
        // not at the start.
        EXPECT_EQ(g.bulletsLeft, c.left);
        r.w.stepSeconds(0.1);
        EXPECT_FALSE(g.isReloading);
        EXPECT_EQ(g.bulletsLeft, c.leftAfter);
        EXPECT_EQ(g.totalAmmo, c.reserveAfter);
        EXPECT_EQ(r.logCount(lw::format("[AK47] Reload selesai -> Magazine: {0}/{1}, Total: {2}",
                                        c.leftAfter, c.magazine, c.reserveAfter)),
                  1);
        EXPECT_EQ(r.soundCount("ReloadingSoundAK47"), 1);
    }
}

TEST(WeaponReload, AnEmptyReserveRefusesAMagazineThatIsNotFull) {
    GunRange r(json{{"totalAmmo", 0}, {"thisWeaponModel", "SHOTGUN"}});
    Weapon& g = r.gun();
    g.bulletsLeft = 12;
    g.Reload();
    EXPECT_EQ(r.logCount("[SHOTGUN] Tidak ada ammo cadangan!"), 1);
    EXPECT_FALSE(g.isReloading);
    // The refusal comes before anything is scheduled, so no late completion can follow it.
    EXPECT_FALSE(g.isInvoking("ReloadCompleted"));
    EXPECT_EQ(r.soundCount("ReloadingSoundSHOTGUN"), 0);
}

// The amounts are worked out at completion, not when the reload starts. By then 20 rounds are
// missing and 70 are in reserve, which gives 30 and 50.
TEST(WeaponReload, ReserveAddedDuringAReloadIsLoaded) {
    GunRange r(json{{"totalAmmo", 0}});
    Weapon& g = r.gun();
    g.Reload();  // a full magazine with no reserve reloads nothing, but it does reload
    g.bulletsLeft = 10;
    r.manager->AddAmmo(70);
    r.w.stepSeconds(1.05);
    EXPECT_EQ(g.bulletsLeft, 30);
    EXPECT_EQ(g.totalAmmo, 50);
}

TEST(WeaponReload, TheRKeyReloadsOnlyAMagazineThatIsNotFull) {
    GunRange r;
    Weapon& g = r.gun();
    // The magazine still holds all 30 rounds, so the key does nothing; one round less is enough to
    // let it through.
    r.tap(lw::KeyCode::R);
    EXPECT_FALSE(g.isReloading);
    g.bulletsLeft = 29;
    r.tap(lw::KeyCode::R);
    EXPECT_TRUE(g.isReloading);
    // Reloading, the gun does not fire.
    r.press(0);
    r.w.step();
    EXPECT_EQ(g.bulletsLeft, 29);
}

TEST(WeaponReload, AReloadLeavesAimingFirst) {
    GunRange r(json{{"hipSpreadIntensity", 0.4},
                    {"adsSpreadIntensity", 0.05},
                    {"+components", {triggerAnimator()}}});
    Weapon& g = r.gun();
    auto* anim = r.at("Slots/Gun0")->getComponent<lw::Animator>();
    g.enterADS();
    EXPECT_TRUE(g.isADS);
    EXPECT_FLOAT_EQ(g.spreadIntensity, 0.05f);
    EXPECT_EQ(r.logCount("AK47 ADS dipanggil"), 1);
    anim->resetTrigger("enterADS");
    g.bulletsLeft = 3;
    // Reload takes the gun out of the sights before it starts, so both triggers are set by the one
    // call and the spread is back at the hip value of 0.4.
    g.Reload();
    EXPECT_TRUE(anim->isTriggerSet("exitADS"));
    EXPECT_TRUE(anim->isTriggerSet("RELOAD"));
    EXPECT_FALSE(g.isADS);
    EXPECT_FLOAT_EQ(g.spreadIntensity, 0.4f);
    EXPECT_TRUE(g.isReloading);
    EXPECT_EQ(r.soundCount("ReloadingSoundAK47"), 1);
    // Nothing puts the sights back up afterwards.
    r.w.stepSeconds(1.1);
    EXPECT_FALSE(g.isADS);
}

TEST(WeaponReload, RecoilFromTheHipAndInTheSights) {
    GunRange r(json{{"shootingDelay", 0.05}, {"+components", {triggerAnimator()}}});
    Weapon& g = r.gun();
    auto* anim = r.at("Slots/Gun0")->getComponent<lw::Animator>();
    g.Shoot();
    EXPECT_TRUE(anim->isTriggerSet("RECOIL"));
    EXPECT_FALSE(anim->isTriggerSet("RECOIL_ADS"));
    // Cleared by hand, so that RECOIL being unset further down says something about the second
    // shot.
    anim->resetTrigger("RECOIL");
    // Five frames are about 0.08 s, past the delay of 0.05 s, so the second shot comes from a
    // re-armed gun.
    r.w.step(5);
    g.enterADS();
    EXPECT_TRUE(anim->isTriggerSet("enterADS"));
    g.Shoot();
    EXPECT_TRUE(anim->isTriggerSet("RECOIL_ADS"));
    EXPECT_FALSE(anim->isTriggerSet("RECOIL"));
    EXPECT_EQ(g.bulletsLeft, 28);
}

TEST(WeaponAim, TheRightButtonAimsWhileHeld) {
    GunRange r(json{{"hipSpreadIntensity", 0.4}, {"adsSpreadIntensity", 0.05}});
    Weapon& g = r.gun();
    r.press(1);
    r.w.step();
    EXPECT_TRUE(g.isADS);
    r.w.step(5);
    EXPECT_TRUE(g.isADS);
    r.release(1);
    r.w.step();
    EXPECT_FALSE(g.isADS);
    // Pressed and let go within one frame: in and out of the sights in that frame.
    r.press(1);
    r.release(1);
    // Both the press and the release are seen in this step, and the press is handled first; the
    // other way round the gun would be left aiming.
    r.w.step();
    EXPECT_FALSE(g.isADS);
    // One line for each time the sights went up: the long hold logged once, not every frame, and
    // the quick press did go in.
    EXPECT_EQ(r.logCount("AK47 ADS dipanggil"), 2);
}

// The toggle flips its own flag and goes in or out by the flag's new value, without asking isADS.
// When something else ends the aim the two disagree, and one press is spent bringing them together
// again.
TEST(WeaponAim, TheMobileToggleKeepsItsOwnFlag) {
    GunRange r;
    Weapon& g = r.gun();
    g.MobileToggleADS();
    EXPECT_TRUE(g.isADS);
    EXPECT_TRUE(g.mobileADSToggleValue());
    g.bulletsLeft = 10;
    g.Reload();  // leaves aiming, but the toggle still reads "aiming"
    EXPECT_FALSE(g.isADS);
    EXPECT_TRUE(g.mobileADSToggleValue());
    g.MobileToggleADS();  // so this press leaves aiming again
    EXPECT_FALSE(g.isADS);
    EXPECT_FALSE(g.mobileADSToggleValue());
    g.MobileToggleADS();  // and only the next one aims
    EXPECT_TRUE(g.isADS);
    // The first and third presses aimed; the second only left.
    EXPECT_EQ(r.logCount("AK47 ADS dipanggil"), 2);
}

TEST(WeaponAim, MobileReloadNeedsRoomInTheMagazine) {
    GunRange r;
    Weapon& g = r.gun();
    // The mobile button follows the R key and turns away a full magazine, which a direct call to
    // Reload accepts.
    g.MobileReload();
    EXPECT_FALSE(g.isReloading);
    g.bulletsLeft = 20;
    g.MobileReload();
    EXPECT_TRUE(g.isReloading);
}
