/*
 * Drives a GunController on the range with a held trigger, the R key and direct calls of its
 * button methods, and judges it by ammo, log counts, recorded sounds and the objects left in the
 * scene. Input is fed first and takes effect in the following step, so a test's order of feeding,
 * stepping and releasing is part of what it checks. Timed checks come in pairs, one just before
 * and one just after the expected moment, which leaves room for frame rounding.
 */
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "game/weapons/GunController.h"
#include "game/weapons/TargetHealth.h"
#include "tests/weapons/HitscanRange.h"

using json = nlohmann::json;
using lw::GunController;
using lw::test::HitscanRange;

namespace {
constexpr int kLeft = 0;
GunController& gun(HitscanRange& r) {
    return *r.at("Main Camera/Gun")->getComponent<GunController>();
}
// Frames (1-based from the first call) in which the gun fired.
std::vector<int> fireFrames(HitscanRange& r, int frames) {
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
        // The count is a running total, so a frame's own shots are the difference across its step.
        const int before = r.shots();
        r.w.step();
        const int fired = r.shots() - before;
        EXPECT_LE(fired, 1) << "at most one shot a frame";
        if (fired) out.push_back(f);
    }
    return out;
}
}  // namespace

TEST(GunController, HeldForASecondItFiresAboutTenTimesAndStopsWhenEmptyUntilReloaded) {
    // Nothing ahead to hit: the target is taken away.
    HitscanRange r;
    r->destroyImmediate(r.at("Target"));
    EXPECT_EQ(gun(r).ammo(), 30) << "full before the first frame";
    r.w.step(3);
    EXPECT_EQ(r.shots(), 0) << "no trigger, no shot";
    r.press(kLeft);
    // Sixty frames are one second. A shot each 6 frames would land on frames 1, 7 up to 55, which
    // is ten; a gap of 8 gives 1, 9 up to 57, which is eight. The bounds allow for that rounding.
    const std::vector<int> second = fireFrames(r, 60);
    EXPECT_GE(second.size(), 8u);
    EXPECT_LE(second.size(), 10u);
    for (size_t i = 1; i < second.size(); ++i)
        EXPECT_GE(second[i] - second[i - 1], 6) << "0.1 s apart at least";
    EXPECT_EQ(r.plays("Main Camera/Gun", "M416Shot"), static_cast<int>(second.size()))
        << "a shot sounds on a miss too";
    // At least 8 rounds are gone, so at most 22 remain; even at 8 frames a shot they need 176 of
    // these 240 frames.
    r.w.stepSeconds(4.0);
    EXPECT_EQ(r.shots(), 30);
    EXPECT_EQ(gun(r).ammo(), 0);
    r.w.stepSeconds(1.0);
    EXPECT_EQ(r.shots(), 30) << "the gun does not reload by itself";
    EXPECT_EQ(r.w.log().count("GunController Update reload"), 0);

    r.w.input().feedKey(lw::KeyCode::R, true);
    r.w.step();
    // The key goes up after a single step while the trigger stays down, so the later shots come
    // from the same long press.
    r.w.input().feedKey(lw::KeyCode::R, false);
    EXPECT_EQ(r.w.log().count("GunController Update reload"), 1);
    EXPECT_EQ(r.plays("Main Camera/Gun", "M416Reload"), 1);
    // Still reloading after 1.45 s, firing again by 1.55 s: the two checks bracket the end of the
    // reload.
    r.w.stepSeconds(1.45);
    EXPECT_EQ(r.shots(), 30);
    EXPECT_TRUE(gun(r).reloading());
    r.w.stepSeconds(0.1);
    EXPECT_GT(r.shots(), 30) << "held through the reload, it fires again with a full magazine";
}

TEST(GunController, RWithAFullMagazineReloadsAnywayAndHoldsFireForTheReloadTime) {
    HitscanRange r;
    r.w.input().feedKey(lw::KeyCode::R, true);
    // Key and trigger are fed for the same step, to show that the reload wins over the shot.
    r.press(kLeft);
    r.w.step();
    r.w.input().feedKey(lw::KeyCode::R, false);
    EXPECT_EQ(r.w.log().count("GunController Update reload"), 1);
    EXPECT_EQ(r.shots(), 0) << "the frame of the key does nothing else";
    r.w.stepSeconds(1.48);
    EXPECT_EQ(r.shots(), 0);
    // The extra 0.05 s is shorter than the 0.1 s between shots, so exactly one round leaves the
    // refilled magazine.
    r.w.stepSeconds(0.05);
    EXPECT_EQ(r.shots(), 1);
    EXPECT_EQ(gun(r).ammo(), 29);
}

TEST(GunController, ATouchThatStartsOnAButtonDoesNotFire) {
    for (bool onButton : {true, false}) {
        SCOPED_TRACE(onButton ? "on the button" : "on the game view");
        HitscanRange r({}, {}, true);
        r.w.input().setMouseAsTouch(true);
        // The button covers the left half of a canvas 1280 wide, so x = 200 lies on it and x =
        // 1000 does not. The position is fed before the press because the place where the touch
        // starts decides.
        r.w.input().feedMousePosition({onButton ? 200.f : 1000.f, 360.f});
        r.press(kLeft);
        r.w.step(10);
        EXPECT_EQ(r.shots() > 0, !onButton);
    }
}

TEST(GunController, TheDefaultGunDestroysATargetOfHundredOnTheFifthHit) {
    HitscanRange r;
    // The Ref can be asked after the object is destroyed; the plain health pointer may be read
    // only while the target lives, hence the assert ahead of each read.
    lw::Ref<lw::SceneObject> target = r.at("Target");
    lw::TargetHealth* health = target->getComponent<lw::TargetHealth>();
    for (int hit = 1; hit <= 4; ++hit) {
        gun(r).MobileShootButton();
        r.w.stepSeconds(0.1);
        ASSERT_TRUE(target.get());
        EXPECT_FLOAT_EQ(health->health, 100.f - 20.f * static_cast<float>(hit));
    }
    gun(r).MobileShootButton();
    r.w.step();
    EXPECT_FALSE(target.get());
    EXPECT_EQ(gun(r).ammo(), 25);
    EXPECT_EQ(r.shots(), 0) << "the button's shots are not the trigger's and log nothing";
}

TEST(GunController, TheButtonsKeepTheRateAndTheReload) {
    HitscanRange r;
    gun(r).MobileShootButton();
    gun(r).MobileShootButton();
    // No step runs between the two presses, so no game time has passed.
    EXPECT_EQ(gun(r).ammo(), 29) << "the second press is inside the fire interval";
    gun(r).MobileReloadButton();
    gun(r).MobileReloadButton();
    EXPECT_EQ(r.w.log().count("GunController Update reload"), 1) << "one reload at a time";
    r.w.stepSeconds(0.5);
    gun(r).MobileShootButton();
    EXPECT_EQ(gun(r).ammo(), 29) << "no shot while reloading";
    // 1.6 s in all since the reload began, enough for it to finish without another press.
    r.w.stepSeconds(1.1);
    EXPECT_EQ(gun(r).ammo(), 30);
}

TEST(GunController, TheHitEffectGoesAfterOneSecondWhateverItsOwnLength) {
    HitscanRange r;
    gun(r).MobileShootButton();
    // The effect is looked up with no step in between, so the shot must create it within the call.
    lw::SceneObject* fx = r->findByPath("Spark");
    ASSERT_NE(fx, nullptr);
    // The target's centre is at z = 10 and its box is 0.2 deep, so the near face is at 9.9.
    EXPECT_NEAR(fx->transform().position().z, 9.9f, 1e-3f) << "on the target's face";
    // Facing along the surface normal, back towards the gun.
    EXPECT_NEAR((fx->transform().rotation() * lw::Vec3::forward()).z, -1.f, 1e-4f);
    // The template would live 5 s by its own timer, so being gone by 1.05 s shows the gun's limit
    // at work.
    r.w.stepSeconds(0.95);
    EXPECT_NE(r->findByPath("Spark"), nullptr);
    r.w.stepSeconds(0.1);
    EXPECT_EQ(r->findByPath("Spark"), nullptr);
}

TEST(GunController, AGunMissingItsCameraOrSoundStillCountsItsRounds) {
    HitscanRange r(json{{"playerCamera", nullptr}, {"audioSource", nullptr}});
    r.press(kLeft);
    r.w.stepSeconds(0.5);
    EXPECT_GT(r.shots(), 0);
    EXPECT_EQ(gun(r).ammo(), 30 - r.shots());
    EXPECT_FLOAT_EQ(r.at("Target")->getComponent<lw::TargetHealth>()->health, 100.f)
        << "no aim, no hit";
    EXPECT_EQ(r->findByPath("Spark"), nullptr);
    EXPECT_EQ(r.plays("Main Camera/Gun"), 0);
}
