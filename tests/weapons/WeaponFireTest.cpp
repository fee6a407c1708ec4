/*
 * Fires a gun frame by frame and checks when shots come, where they go, and what an empty magazine
 * or a mobile press does. Most tests build a GunRange from JSON fields laid over its defaults,
 * feed the mouse or call the mobile methods, step the world, and read the result from the gun's
 * counters, the log, the sounds and the live bullets. A shot is recognised by bulletsLeft dropping
 * during a step. Input takes effect in a step, so the order of press, step and release decides
 * what the gun sees. Timing checks count on 60 frames to the second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "game/controls/FieldkitInputs.h"
#include "game/weapons/Bullet.h"
#include "tests/weapons/GunRange.h"

using json = nlohmann::json;
using lw::Weapon;
using lw::test::GunRange;

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;

// Game time of every frame in which the gun fired, over `frames` frames.
std::vector<double> shotTimes(GunRange& r, int frames, Weapon& g) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        // Compared across a single step, a drop is a shot and a rise is a finished reload, so a
        // refill is not mistaken for firing.
        const int before = g.bulletsLeft;
        r.w.step();
        EXPECT_LE(before - g.bulletsLeft, 1) << "more than one shot in a frame";
        if (g.bulletsLeft < before) times.push_back(r->time().time());
    }
    return times;
}

}  // namespace

TEST(WeaponFire, AShotTakesARoundLogsAndLaunchesABulletTowardTheAim) {
    GunRange r(json{{"weaponDamage", 35}});
    Weapon& g = r.gun();
    EXPECT_EQ(g.bulletsLeft, 30);
    EXPECT_TRUE(g.readyToShoot);
    r.press(kLeft);
    r.w.step();
    EXPECT_EQ(g.bulletsLeft, 29);
    // The round comes out of the magazine alone; the reserve stays at 90 until a reload.
    EXPECT_TRUE(r.w.log().contains("[AK47] Tembak! Sisa Magazine: 29, Total: 90"));
    EXPECT_FALSE(g.readyToShoot);
    EXPECT_TRUE(g.isResetPending());
    EXPECT_EQ(r.soundCount("ShootingChannel"), 1);
    auto bullets = r.bullets();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->getComponent<lw::Bullet>()->bulletDamage, 35);
    // Fired from the muzzle, not from the eye, it still flies at the point under the centre.
    lw::Ref<lw::SceneObject> bullet = bullets[0];
    r.w.step(3);  // 200 m/s: 10 m out
    ASSERT_NE(bullet.get(), nullptr);
    lw::Vec3 p = bullet->transform().position();
    EXPECT_GT(p.z, 5.f);
    // On the line from the muzzle (0.2, 1.35, 0.6) to the aimed point (0, 1.5, 20).
    const float along = (p.z - 0.6f) / 19.4f;
    // Halfway out, at z = 10.3, along is 0.5, so the bullet should be at x = 0.1 and y = 1.425.
    EXPECT_NEAR(p.x, 0.2f - 0.2f * along, 0.01f);
    EXPECT_NEAR(p.y, 1.35f + 0.15f * along, 0.01f);
}

TEST(WeaponFire, AutoHeldFiresOncePerResetAndAtMostOnceAFrame) {
    struct Case {
        float delay;
        int frames;
        int shotsAtLeast, shotsAtMost;
    };
    // 120 frames are 2 s, so a delay of 0.1 s allows 20 shots at most; a frame lost on each re-arm
    // makes it 7 frames a shot, which still gives at least 17. With a delay of 2 s, 600 frames
    // hold shots at about 0, 2, 4, 6 and 8 s. The magazine of 100 keeps reloads out of the count.
    for (const Case c : {Case{0.1f, 120, 17, 20}, Case{2.f, 600, 5, 5}}) {
        SCOPED_TRACE(c.delay);
        GunRange r(json{
            {"currentShootingMode", "Auto"}, {"shootingDelay", c.delay}, {"magazineSize", 100}});
        Weapon& g = r.gun();
        r.press(kLeft);
        bool wasReady = true;
        int shots = 0;
        // Negative until the first shot, which has no earlier one to be measured against.
        double last = -1.0;
        for (int i = 0; i < c.frames; ++i) {
            const int before = g.bulletsLeft;
            r.w.step();
            const bool fired = g.bulletsLeft < before;
            EXPECT_LE(before - g.bulletsLeft, 1);
            // Each shot comes in the first frame after ResetShot has run, never before it.
            EXPECT_EQ(fired, wasReady) << "frame " << i;
            if (fired) {
                if (last >= 0) {
                    EXPECT_GE(r->time().time() - last, c.delay - 1e-4);
                }
                last = r->time().time();
                ++shots;
            }
            // Read after the step, so it is the state in which the next frame begins.
            wasReady = g.readyToShoot;
        }
        EXPECT_GE(shots, c.shotsAtLeast);
        EXPECT_LE(shots, c.shotsAtMost);
    }
}

TEST(WeaponFire, SingleHeldFiresOnceAndAgainOnlyAfterANewPress) {
    GunRange r(json{{"shootingDelay", 0.2}});
    Weapon& g = r.gun();
    r.press(kLeft);
    // One second with the button down is five times the delay, yet it gives a single shot.
    EXPECT_EQ(shotTimes(r, 60, g).size(), 1u);
    r.release(kLeft);
    // The release gets a frame of its own, so that the press after it reads as a new one.
    r.w.step();
    r.press(kLeft);
    r.w.step();
    EXPECT_EQ(g.bulletsLeft, 28);
    // A press during the cool-down is lost on a desktop.
    r.release(kLeft);
    r.w.step();
    r.press(kLeft);
    // Two frames after the second shot, about 0.03 s into a cool-down of 0.2 s.
    r.w.step();
    EXPECT_EQ(g.bulletsLeft, 28);
}

TEST(WeaponFire, BurstsFireUpToTheirSizeAtTheDelayAndEndWhenTheMagazineDoes) {
    struct Case {
        int left, shots, after;
    };
    // A burst is three rounds or what the magazine holds, whichever is less. The reserve of 0
    // keeps the automatic reload from refilling the magazine and spoiling the final count.
    for (const Case c : {Case{1, 1, 0}, Case{5, 3, 2}, Case{30, 3, 27}}) {
        SCOPED_TRACE(c.left);
        GunRange r(
            json{{"currentShootingMode", "Burst"}, {"shootingDelay", 0.25}, {"totalAmmo", 0}});
        Weapon& g = r.gun();
        g.bulletsLeft = c.left;
        r.press(kLeft);
        std::vector<double> times;
        double readyAt = -1;
        // 90 frames are 1.5 s, twice the 0.75 s that a full burst needs to finish and re-arm.
        for (int i = 0; i < 90; ++i) {
            const int before = g.bulletsLeft;
            const bool wasReady = g.readyToShoot;
            r.w.step();
            // Let go after the first frame: the rest of the burst has to follow without the
            // trigger.
            if (i == 0) r.release(kLeft);
            if (g.bulletsLeft < before) times.push_back(r->time().time());
            // Takes the first change from not ready to ready once the expected number of shots is
            // out; the wait after the last shot is part of the burst's time.
            if (!wasReady && g.readyToShoot && readyAt < 0 && !times.empty() &&
                static_cast<int>(times.size()) == c.shots)
                readyAt = r->time().time();
        }
        ASSERT_EQ(static_cast<int>(times.size()), c.shots);
        EXPECT_EQ(g.bulletsLeft, c.after);
        // Shots at t, t + d, t + 2d; ready again at t + 3d (a frame either way for the clock).
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[0], 0.25 * i, 1.0 / 60 + 1e-6);
        // A burst cut to one round is ready after 0.25 s, a full one after 0.75 s.
        EXPECT_NEAR(readyAt - times[0], 0.25 * c.shots, 1.0 / 60 + 1e-6);
    }
}

TEST(WeaponFire, AnEmptyMagazineClicksOnADesktopPull) {
    {
        SCOPED_TRACE("Single: the click comes the frame after the pull");
        GunRange r(json{{"totalAmmo", 0}});
        Weapon& g = r.gun();
        g.bulletsLeft = 0;
        r.press(kLeft);
        r.w.step();
        // The click goes by the isShooting left from the frame before, so the frame that first
        // sees the pull is still silent. In Single mode isShooting lasts one frame, hence one
        // click however long the button is held.
        EXPECT_EQ(r.soundCount("EmptyMagazine"), 0);
        r.w.step();
        EXPECT_EQ(r.soundCount("EmptyMagazine"), 1);
        r.w.step(5);
        EXPECT_EQ(r.soundCount("EmptyMagazine"), 1);
        EXPECT_EQ(r.logCountPrefix("[AK47] Tembak!"), 0);
    }
    {
        SCOPED_TRACE(
            "Auto held: the click restarts every frame and the reload waits for the release");
        GunRange r(json{{"currentShootingMode", "Auto"}, {"totalAmmo", 60}});
        Weapon& g = r.gun();
        g.bulletsLeft = 1;
        r.press(kLeft);
        r.w.step();  // the last round, fired with the trigger held
        EXPECT_EQ(g.bulletsLeft, 0);
        r.w.step(10);
        EXPECT_EQ(r.soundCount("EmptyMagazine"), 10);
        // There are 60 rounds in reserve, but the automatic reload does not start while isShooting
        // is true.
        EXPECT_FALSE(g.isReloading);
        r.release(kLeft);
        r.w.step();
        EXPECT_FALSE(g.isReloading);  // isShooting was still true at the start of this frame
        r.w.step();
        EXPECT_TRUE(g.isReloading);
    }
}

// A refused reload leaves isReloading false, so the next frame finds the magazine empty and tries
// again: seven frames, seven lines.
TEST(WeaponFire, WithNoReserveTheAutomaticReloadComplainsEveryFrame) {
    GunRange r(json{{"totalAmmo", 0}});
    Weapon& g = r.gun();
    g.bulletsLeft = 0;
    r.w.step(7);
    EXPECT_EQ(r.logCount("[AK47] Tidak ada ammo cadangan!"), 7);
    EXPECT_FALSE(g.isReloading);
}

TEST(WeaponFire, TheMobileFireButton) {
    {
        SCOPED_TRACE(
            "Auto: the shot that empties the magazine clicks and lets go in the same frame");
        // The extra object carries the FieldkitInputs that puts the gun in mobile mode, and the
        // gun's "input" field refers to it by name. Without that link the gun would read the
        // mouse.
        GunRange r(json{{"currentShootingMode", "Auto"}, {"input", "Input"}}, {},
                   json::array({{{"name", "Input"},
                                 {"components",
                                  {{{"type", "FieldkitInputs"}, {"useMobileControls", true}}}}}}));
        Weapon& g = r.gun();
        g.bulletsLeft = 1;
        g.MobileShootDown();
        r.w.step();
        EXPECT_EQ(g.bulletsLeft, 0);
        // Unlike the desktop pull, the click does not wait for the next frame.
        EXPECT_EQ(r.soundCount("EmptyMagazine"), 1);
        EXPECT_FALSE(g.isMobileShootHeld());
        // 80 frames are about 1.3 s, enough for the reload. Because the press was dropped when the
        // magazine ran out, the refilled gun stays quiet and the log still holds one shot.
        r.w.step(80);  // the automatic reload, and no shot without a new press
        EXPECT_EQ(g.bulletsLeft, 30);
        EXPECT_EQ(r.logCountPrefix("[AK47] Tembak!"), 1);
    }
    {
        SCOPED_TRACE(
            "Single: pressed during the cool-down and held, it fires once ResetShot has run");
        GunRange r(json{{"shootingDelay", 0.5}, {"input", "Input"}}, {},
                   json::array({{{"name", "Input"},
                                 {"components",
                                  {{{"type", "FieldkitInputs"}, {"useMobileControls", true}}}}}}));
        Weapon& g = r.gun();
        g.MobileShootDown();
        r.w.step();
        EXPECT_EQ(g.bulletsLeft, 29);
        EXPECT_FALSE(g.isMobileShootHeld());  // one shot per press
        r.w.step(3);
        g.MobileShootDown();
        bool wasReady = false;
        int frame = 0;
        // The limit of 60 frames turns a press that is never honoured into a failed check instead
        // of an endless loop.
        while (g.bulletsLeft == 29 && frame < 60) {
            wasReady = g.readyToShoot;
            r.w.step();
            ++frame;
        }
        EXPECT_EQ(g.bulletsLeft, 28);
        EXPECT_TRUE(wasReady);  // the frame right after the re-arm
        // The delay of 0.5 s is 30 frames, and 3 of them passed before the press, which leaves 27,
        // give or take one for the clock.
        EXPECT_NEAR(frame, 27, 1);
    }
    {
        SCOPED_TRACE("the mouse is not read in mobile mode");
        GunRange r(json{{"input", "Input"}}, {},
                   json::array({{{"name", "Input"},
                                 {"components",
                                  {{{"type", "FieldkitInputs"}, {"useMobileControls", true}}}}}}));
        // Both buttons go down, so neither the trigger nor the sights may answer the mouse.
        r.press(kLeft);
        r.press(kRight);
        r.w.step(3);
        EXPECT_EQ(r.gun().bulletsLeft, 30);
        EXPECT_FALSE(r.gun().isADS);
    }
}

TEST(WeaponFire, TheAimPointIsWhatTheViewCentreHitsOrAHundredUnitsOut) {
    GunRange r;
    Weapon& g = r.gun();
    lw::Camera* cam = lw::Camera::main(r.w.world());
    const lw::Vec3 muzzle = r.at("Slots/Gun0/Muzzle")->transform().position();
    // Spread 0: straight at the wall's face under the centre of the view.
    lw::Vec3 d = g.CalculateDirectionAndSpread();
    EXPECT_NEAR((muzzle + d).z, 20.f, 1e-3f);
    EXPECT_NEAR((muzzle + d).y, 1.5f, 1e-3f);
    EXPECT_NEAR((muzzle + d).x, 0.f, 1e-3f);
    // Looking over the wall, nothing is hit.
    cam->transform().setRotation(lw::Quat::euler(-30, 0, 0));
    lw::Ray ray = cam->viewportPointToRay({0.5f, 0.5f});
    d = g.CalculateDirectionAndSpread();
    lw::Vec3 aim = muzzle + d;
    // The hundred units are measured along the view ray from the camera, not from the muzzle.
    lw::Vec3 expected = ray.getPoint(100.f);
    EXPECT_NEAR(aim.x, expected.x, 1e-3f);
    EXPECT_NEAR(aim.y, expected.y, 1e-3f);
    EXPECT_NEAR(aim.z, expected.z, 1e-3f);
}

// Each call adds a random offset of up to the spread on x and on y, in world units at the aimed
// point. The z component must stay exactly that of the straight line.
TEST(WeaponFire, SpreadIsAddedOnTheWorldXAndYAxesOnly) {
    GunRange r(json{{"hipSpreadIntensity", 1.0}});
    Weapon& g = r.gun();
    EXPECT_FLOAT_EQ(g.spreadIntensity, 1.f);
    const lw::Vec3 muzzle = r.at("Slots/Gun0/Muzzle")->transform().position();
    const lw::Vec3 straight = lw::Vec3{0, 1.5f, 20.f} - muzzle;
    float maxX = 0, maxY = 0;
    for (int i = 0; i < 200; ++i) {
        lw::Vec3 d = g.CalculateDirectionAndSpread();
        EXPECT_FLOAT_EQ(d.z, straight.z);
        EXPECT_LE(std::fabs(d.x - straight.x), 1.f + 1e-5f);
        EXPECT_LE(std::fabs(d.y - straight.y), 1.f + 1e-5f);
        maxX = std::max(maxX, std::fabs(d.x - straight.x));
        maxY = std::max(maxY, std::fabs(d.y - straight.y));
    }
    // If the offsets are drawn evenly from -1 to 1, the chance that 200 of them all stay within
    // 0.8 is 0.8 to the power of 200, so a failure here means a narrower spread and not bad luck.
    EXPECT_GT(maxX, 0.8f);
    EXPECT_GT(maxY, 0.8f);
}

TEST(WeaponFire, ZeroSpreadBulletsLandOnTheAimedPoint) {
    GunRange r;
    r.press(kLeft);
    r.w.step();
    r.release(kLeft);
    lw::SceneObject* wall = r.at("Wall");
    // The marker becomes a child of the wall, so its arrival ends the wait. At 200 m/s the bullet
    // needs about 6 frames for the 20 m; 60 is the limit.
    for (int i = 0; i < 60 && wall->childCount() == 0; ++i) r.w.step();
    ASSERT_EQ(wall->childCount(), 1);  // the impact marker, on the wall
    lw::Vec3 p = wall->child(0)->transform().position();
    EXPECT_NEAR(p.x, 0.f, 0.05f);
    EXPECT_NEAR(p.y, 1.5f, 0.05f);
    EXPECT_NEAR(p.z, 20.f, 0.05f);
    EXPECT_EQ(r.logCount("Hit a wall"), 1);
    EXPECT_TRUE(r.bullets().empty());
}

TEST(WeaponFire, ANewGunComesWithAFullMagazine) {
    // The scene gives values for the running state too (5 rounds, a spread of 2, not ready). They
    // must lose to the ones derived at the start: bulletsLeft from magazineSize, burstBulletsLeft
    // from bulletsPerBurst and spreadIntensity from the hip spread.
    GunRange r(json{{"magazineSize", 30},
                    {"bulletsLeft", 5},
                    {"bulletsPerBurst", 4},
                    {"hipSpreadIntensity", 0.3},
                    {"spreadIntensity", 2.0},
                    {"readyToShoot", false}});
    Weapon& g = r.gun();
    EXPECT_EQ(g.bulletsLeft, 30);
    EXPECT_EQ(g.burstBulletsLeft, 4);
    EXPECT_FLOAT_EQ(g.spreadIntensity, 0.3f);
    EXPECT_TRUE(g.readyToShoot);
}

TEST(WeaponFire, BulletsGoAfterTheirLifetimeWhenTheyHitNothingThatCounts) {
    GunRange r(json{{"bulletPrefabLifeTime", 0.5}});
    // Tilted up, the shot passes over the wall, so time alone can end the bullet. The checks fall
    // at about 0.45 s and 0.55 s of its life, on either side of the 0.5 s limit.
    lw::Camera::main(r.w.world())->transform().setRotation(lw::Quat::euler(-30, 0, 0));
    r.press(kLeft);
    r.w.step();
    EXPECT_EQ(r.bullets().size(), 1u);
    r.w.stepSeconds(0.45);
    EXPECT_EQ(r.bullets().size(), 1u);
    r.w.stepSeconds(0.1);
    EXPECT_TRUE(r.bullets().empty());
}

TEST(WeaponFire, AMobilePressDuringAReload) {
    json input = json::array(
        {{{"name", "Input"},
          {"components", {{{"type", "FieldkitInputs"}, {"useMobileControls", true}}}}}});
    {
        SCOPED_TRACE("Single: used up without a shot");
        GunRange r(json{{"input", "Input"}, {"reloadTime", 0.5}}, {}, input);
        Weapon& g = r.gun();
        g.bulletsLeft = 10;
        // The reload starts before the press, so the press falls inside it. Single mode spends the
        // press at once, and Auto keeps it until the reload is over.
        g.Reload();
        g.MobileShootDown();
        r.w.step();
        EXPECT_FALSE(g.isMobileShootHeld());
        r.w.stepSeconds(0.6);
        EXPECT_EQ(g.bulletsLeft, 30);
        EXPECT_EQ(r.logCountPrefix("[AK47] Tembak!"), 0);
    }
    {
        SCOPED_TRACE("Auto: held through the reload, it fires when the reload is done");
        GunRange r(json{{"input", "Input"}, {"reloadTime", 0.5}, {"currentShootingMode", "Auto"}},
                   {}, input);
        Weapon& g = r.gun();
        g.bulletsLeft = 10;
        g.Reload();
        g.MobileShootDown();
        r.w.stepSeconds(0.45);
        EXPECT_TRUE(g.isMobileShootHeld());
        EXPECT_EQ(r.logCountPrefix("[AK47] Tembak!"), 0);
        r.w.stepSeconds(0.1);
        // Matching on "29" counts the first round out of the refilled magazine of 30 and leaves
        // out later shots.
        EXPECT_EQ(r.logCountPrefix("[AK47] Tembak! Sisa Magazine: 29"), 1);
    }
    {
        SCOPED_TRACE("Single with an empty magazine: the click, and the press is used up");
        GunRange r(json{{"input", "Input"}, {"totalAmmo", 0}}, {}, input);
        Weapon& g = r.gun();
        g.bulletsLeft = 0;
        g.MobileShootDown();
        r.w.step();
        EXPECT_EQ(r.soundCount("EmptyMagazine"), 1);
        EXPECT_FALSE(g.isMobileShootHeld());
    }
}

// The parts a level gives a gun are taken on trust by the game's description of it; a gun
// missing one (no bullet template, muzzle, flash, animator, camera or sound manager) leaves
// out what needs it and still counts its rounds, re-arms and reloads.
TEST(WeaponFire, AGunMissingItsPartsStillCountsItsRoundsAndReArms) {
    lw::test::TestWorld w;
    w.addScene("Bare", json::parse(R"([{"name": "Gun", "components": [
        {"type": "Weapon", "magazineSize": 2, "totalAmmo": 4, "shootingDelay": 0.1, "reloadTime": 0.2}]}])"));
    w.compile();
    w->loadFirstScene(0);
    w.step();
    auto* g = w->findActive("Gun")->getComponent<Weapon>();
    // Shoot is called directly, as this world has no input to pull the trigger with.
    g->Shoot();
    EXPECT_EQ(g->bulletsLeft, 1);
    EXPECT_TRUE(w.log().contains("[AK47] Tembak! Sisa Magazine: 1, Total: 4"));
    const lw::Vec3 d = g->CalculateDirectionAndSpread();  // no camera: along the gun
    // With nothing to aim through, the aim lies a hundred units along the gun's own forward axis,
    // which is +z for a gun that is not turned.
    EXPECT_FLOAT_EQ(d.z, 100.f);
    w.stepSeconds(0.15);
    EXPECT_TRUE(g->readyToShoot);
    g->Shoot();
    EXPECT_EQ(g->bulletsLeft, 0);
    // The empty magazine starts a reload of 0.2 s by itself; it moves 2 of the 4 reserve rounds.
    w.stepSeconds(0.5);  // the automatic reload, with no sound manager to play it
    EXPECT_EQ(g->bulletsLeft, 2);
    EXPECT_EQ(g->totalAmmo, 2);
    // With no animator to trigger, these calls only have to return.
    g->enterADS();
    g->exitADS();
}
