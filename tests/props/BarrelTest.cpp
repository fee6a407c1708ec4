/*
 * Sets off barrels in a small yard and checks what the blast does to zombies, players, targets and
 * other barrels. The triggers covered are the explode flag, lost health, a bullet and a
 * neighbour's blast. A test builds a PropsWorld, triggers a barrel, steps the world past the delay
 * and then reads HP, velocities or flags. A barrel that has gone off is removed, so a null lookup
 * of its path is the sign of the blast. The kFalloff table serves both the direct test of
 * falloffDamage and the one with live zombies, so the two must agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"
#include "game/props/ExplosiveBarrelScript.h"
#include "game/props/TargetScript.h"
#include "game/zombies/Enemy.h"
#include "tests/props/PropsWorld.h"

using json = nlohmann::json;
using lw::ExplosiveBarrelScript;
using lw::SceneObject;
using lw::Vec3;
using lw::test::PropsWorld;

namespace {

// Distances from the barrel to a zombie's pivot and what the default blast deals there.
struct Row {
    float distance;
    int dealt;
};
// The values fit 50 * (1 - distance / 12.5), rounded with halves going to the even neighbour:
// 3.125 gives 37.5 and so 38, 9.375 gives 12.5 and so 12, 11.875 gives 2.5 and so 2. At 12.4 the
// 0.4 left rounds to 0.
constexpr Row kFalloff[] = {{0.f, 50},   {3.125f, 38}, {6.25f, 25}, {9.375f, 12}, {11.875f, 2},
                            {12.25f, 1}, {12.4f, 0},   {12.5f, 0},  {12.8f, 0}};

// Zombie i stands `distance` from the origin, each in its own direction, so one blast reaches
// them all. At 12.8 the pivot is outside the radius but the capsule's side is inside it.
json zombiesAround() {
    json objects = json::array();
    int i = 0;
    for (const Row& r : kFalloff) {
        // Nine rows reach an angle of 8 * 0.69 = 5.52 radians, short of a full turn, so no two
        // zombies share a direction.
        const float a = static_cast<float>(i) * 0.69f;
        objects.push_back(PropsWorld::zombie(
            "Z" + std::to_string(i), {r.distance * std::cos(a), 0, r.distance * std::sin(a)}));
        ++i;
    }
    return objects;
}

// Neither the object nor the component is checked, so the path must name a living barrel. The
// reference is no longer valid once the barrel has gone off.
ExplosiveBarrelScript& script(PropsWorld& p, const std::string& path) {
    return *p.at(path)->getComponent<ExplosiveBarrelScript>();
}

}  // namespace

TEST(ExplosiveBarrel, FalloffRoundsHalvesToEvenInFloat) {
    for (const Row& r : kFalloff)
        EXPECT_EQ(ExplosiveBarrelScript::falloffDamage(50, r.distance, 12.5f), r.dealt)
            << r.distance;
    // Closer in than nothing and beyond the radius clamp to the ends.
    EXPECT_EQ(ExplosiveBarrelScript::falloffDamage(50, 40.f, 12.5f), 0);
    // The sign of the amount survives: at distance 0 the whole -50 comes back. In the check
    // before, 40 m would give 50 * (1 - 3.2) = -110 if the factor were not held at 0.
    EXPECT_EQ(ExplosiveBarrelScript::falloffDamage(-50, 0.f, 12.5f), -50);
}

TEST(ExplosiveBarrel, TheBlastDealsTheFalloffTableOrTheFullDamageWithoutIt) {
    for (bool falloff : {true, false}) {
        SCOPED_TRACE(falloff ? "with falloff" : "without falloff");
        json objects = zombiesAround();
        // Without a body of its own, so the zombie standing in it cannot shove it aside.
        objects.push_back(
            PropsWorld::barrel("Barrel", {0, 0, 0}, {{"useDamageFalloff", falloff}}, false));
        PropsWorld p(objects);
        script(p, "Barrel").explode = true;
        // Outlasts the default delay, which the two-barrel test below bounds at 0.25 seconds plus
        // two frames.
        p.w.stepSeconds(0.4);
        EXPECT_EQ(p.at("Barrel"), nullptr) << "the barrel is removed";
        for (int i = 0; i < static_cast<int>(std::size(kFalloff)); ++i) {
            const int hp = p.at("Z" + std::to_string(i))->getComponent<lw::Enemy>()->HP;
            // Without falloff even the zombie at 12.8 loses the full 50, because its collider is
            // in reach although its pivot is not. With falloff the pivot's distance counts, and it
            // loses nothing.
            EXPECT_EQ(1000 - hp, falloff ? kFalloff[i].dealt : 50) << "at " << kFalloff[i].distance;
        }
    }
}

TEST(ExplosiveBarrel, ThePlayerIsHurtWhileAliveOnly) {
    // The living player at 9.375 loses 12 and ends at 88. The dead one stands nearer, where 38
    // would be due, so an unchanged 100 cannot come from distance.
    PropsWorld p(json::array({PropsWorld::barrel("Barrel", {0, 0, 0}),
                              PropsWorld::player("Alive", {9.375f, 0, 0}),
                              PropsWorld::player("Dead", {0, 0, 3.125f}, true)}));
    script(p, "Barrel").explode = true;
    p.w.stepSeconds(0.4);
    EXPECT_EQ(p.at("Alive")->getComponent<lw::Player>()->HP, 88);
    EXPECT_EQ(p.at("Dead")->getComponent<lw::Player>()->HP, 100);
    EXPECT_EQ(p.w.log().count("Player Hit"), 1);
}

TEST(ExplosiveBarrel, ABarrelWhoseAmountRoundsToNothingIsPushedButStaysPut) {
    // At 12.4 m the damage of 0.4 rounds to 0, while the barrel is still inside the radius and so
    // within reach of the push.
    PropsWorld p(json::array(
        {PropsWorld::barrel("Barrel", {0, 0, 0}), PropsWorld::barrel("Far", {12.4f, 0, 0})}));
    script(p, "Barrel").explode = true;
    // Stops on the very frame in which the barrel disappears, so the velocity read below is the
    // one the blast has just given. The limit of 30 frames ends the loop if nothing explodes.
    for (int frame = 0; frame < 30 && p.at("Barrel"); ++frame) p.w.step();
    ASSERT_EQ(p.at("Barrel"), nullptr);
    SceneObject* far = p.at("Far");
    ASSERT_NE(far, nullptr);
    // The push is given at once, in the frame of the blast.
    EXPECT_GT(far->getComponent<lw::Rigidbody>()->velocity().x, 0.01f)
        << "pushed away from the blast";
    EXPECT_FALSE(script(p, "Far").explode);
    // Far longer than the delay, so an explosion that was merely pending would have happened by
    // now.
    p.w.stepSeconds(1.0);
    EXPECT_NE(p.at("Far"), nullptr) << "not set off";
}

TEST(ExplosiveBarrel, ShootingOneOfTwoBarrelsFiveMetresApartSetsOffBothInARipple) {
    // A heavy wreck, so the first blast lifts it slowly and it is still near the second.
    json templates = {{"Wreck", json::parse(R"({"name": "Wreck", "components": [
        {"type": "Rigidbody", "mass": 4000, "useGravity": false},
        {"type": "BoxCollider", "size": [0.6, 0.4, 0.6], "center": [0, 0.2, 0]}]})")},
                      {"Blast", json::parse(R"({"name": "Blast"})")}};
    // Given to the first barrel alone, so the single Wreck and Blast looked up below can be traced
    // to it.
    const json withTemplates = {{"destroyedBarrelPrefab", "Wreck"}, {"explosionPrefab", "Blast"}};
    // The delay bounds have to hold whatever the seed.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        PropsWorld p(json::array({PropsWorld::barrel("First", {0, 0, 0}, withTemplates),
                                  PropsWorld::barrel("Second", {5, 0, 0})}),
                     templates, seed);
        // A bullet along +x from 3 m off, at the first barrel's middle.
        SceneObject* bullet = p->instantiate(*p->content().findTemplate("PropsBullet"),
                                             {-3, 0.45f, 0}, lw::Quat::identity());
        // An impulse of 20 on a mass of 0.1 gives 200 m/s, about 3.3 m in a frame of 1/60 second,
        // so the bullet can cover the whole gap within one frame.
        bullet->getComponent<lw::Rigidbody>()->addForce({20, 0, 0}, lw::ForceMode::Impulse);

        // Negative means not gone yet; the loop and the checks after it rely on that.
        double firstGone = -1, secondGone = -1;
        lw::Ref<SceneObject> wreck;
        float wreckVxBefore = 0;
        for (int frame = 0; frame < 120 && secondGone < 0; ++frame) {
            p.w.step();
            const double now = p->time().time();
            if (firstGone < 0 && !p.at("First")) {
                firstGone = now;
                wreck = p->findByPath("Wreck");
                ASSERT_TRUE(wreck.get()) << "the wreck stands where the first barrel was";
                EXPECT_NE(p->findByPath("Blast"), nullptr) << "its explosion effect";
            }
            if (firstGone >= 0 && !p.at("Second")) secondGone = now;
            // Runs after secondGone is set, so the frame of the second blast is skipped and the
            // value stays at the wreck's speed from the frame before.
            if (wreck.get() && secondGone < 0)
                wreckVxBefore = wreck->getComponent<lw::Rigidbody>()->velocity().x;
        }
        // One hit in the log shows that the second barrel was set off by the blast and not by the
        // bullet flying on.
        EXPECT_EQ(p.w.log().count("Hit a Barrel"), 1);
        ASSERT_GE(firstGone, 0);
        ASSERT_GE(secondGone, 0) << "the second barrel went off";
        // Its own delay after the first blast, plus at most the frame that starts its routine.
        EXPECT_GE(secondGone - firstGone, 0.05 - 1e-6);
        EXPECT_LE(secondGone - firstGone, 0.25 + 2.0 / 60.0);
        ASSERT_TRUE(wreck.get());
        // One more frame, so that the push of the second blast shows in the wreck's velocity.
        p.w.step();
        // The second blast, 5 m along +x, throws the first wreck back along -x.
        EXPECT_LT(wreck->getComponent<lw::Rigidbody>()->velocity().x, wreckVxBefore - 0.1f);
    }
}

TEST(ExplosiveBarrel, FurtherRequestsAfterTheStartChangeNothing) {
    PropsWorld p(
        json::array({PropsWorld::barrel("Barrel", {0, 0, 0}, {{"minTime", 0.5}, {"maxTime", 0.5}}),
                     PropsWorld::zombie("Z", {3.125f, 0, 0})}));
    ExplosiveBarrelScript& b = script(p, "Barrel");
    b.explode = true;
    p.w.step();
    EXPECT_TRUE(b.hasStarted());
    b.explode = false;
    p.w.step();
    b.explode = true;
    p.w.stepSeconds(0.6);
    EXPECT_EQ(p.at("Barrel"), nullptr);
    // A second blast would take another 38 and leave 924 instead of 962.
    EXPECT_EQ(p.at("Z")->getComponent<lw::Enemy>()->HP, 1000 - 38) << "one blast";
}

TEST(ExplosiveBarrel, ItsHealthRunningOutSetsItOff) {
    struct Case {
        const char* what;
        std::vector<int> hits;
        int explodesOnHit;  // 1-based, 0 never
    };
    // The cases fit a starting health of 50: the heal lifts it to 60 and the next hit brings it to
    // 0. Subtracting the lowest int would overflow an int, and the case demands that this does not
    // count as running out. It is written as a subtraction because 2147483648 does not fit in an
    // int.
    for (const Case& c :
         {Case{"one hit of 50", {50}, 1}, Case{"five of 10", {10, 10, 10, 10, 10}, 5},
          Case{"four of 10", {10, 10, 10, 10}, 0},
          Case{"one of the lowest int", {-2147483647 - 1}, 0},
          Case{"a heal and then 60", {-10, 60}, 2}}) {
        SCOPED_TRACE(c.what);
        PropsWorld p(json::array({PropsWorld::barrel("Barrel", {0, 0, 0})}));
        ExplosiveBarrelScript& b = script(p, "Barrel");
        int went = 0;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            b.TakeDamage(c.hits[i]);
            // Read straight after TakeDamage with no frame between, so the flag must be raised
            // inside that call. Just the first hit that raises it is recorded.
            if (b.explode && !went) went = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(went, c.explodesOnHit);
        p.w.stepSeconds(0.4);
        EXPECT_EQ(p.at("Barrel") == nullptr, c.explodesOnHit != 0);
    }
}

TEST(ExplosiveBarrel, TargetsInReachAreKnockedOverAndOthersLeftStanding) {
    auto target = [](const std::string& name, Vec3 at, const char* tag) {
        return json{{"name", name},
                    {"tag", tag},
                    {"position", {at.x, at.y, at.z}},
                    {"components",
                     {{{"type", "TargetScript"}},
                      {{"type", "TargetHealth"}},
                      {{"type", "BoxCollider"}, {"size", {1, 2, 0.2}}, {"center", {0, 1, 0}}}}}};
    };
    // Near and Untagged stand equally far away, so the tag alone separates them. Far has the tag,
    // but its box is 1 m wide and ends at 13.5 m, outside the 12.5 m radius.
    PropsWorld p(json::array(
        {PropsWorld::barrel("Barrel", {0, 0, 0}), target("Near", {4, 0, 0}, "Target"),
         target("Untagged", {0, 0, 4}, "Untagged"), target("Far", {-14, 0, 0}, "Target")}));
    script(p, "Barrel").explode = true;
    p.w.stepSeconds(0.4);
    EXPECT_TRUE(p.at("Near")->getComponent<lw::TargetScript>()->isHit);
    EXPECT_FALSE(p.at("Untagged")->getComponent<lw::TargetScript>()->isHit);
    EXPECT_FALSE(p.at("Far")->getComponent<lw::TargetScript>()->isHit);
}

TEST(ExplosiveBarrel, ABulletOnAPartOfTheBarrelSetsOffTheScriptAboveIt) {
    // The script on the root, the tagged collider on a child, as a modelled barrel has it.
    PropsWorld p(json::parse(R"([{"name": "Barrel", "position": [0, 0, 0], "components": [
        {"type": "ExplosiveBarrelScript", "health": 1000}], "children": [
        {"name": "Body", "tag": "ExplosiveBarrel", "position": [0, 0.45, 0], "components": [
            {"type": "BoxCollider", "size": [0.6, 0.9, 0.6]}]}]}])"));
    SceneObject* bullet = p->instantiate(*p->content().findTemplate("PropsBullet"), {-3, 0.45f, 0},
                                         lw::Quat::identity());
    bullet->getComponent<lw::Rigidbody>()->addForce({20, 0, 0}, lw::ForceMode::Impulse);
    // Enough for the bullet to arrive while the barrel is still in its delay; the script can be
    // read only as long as the barrel exists.
    p.w.stepSeconds(0.1);
    EXPECT_EQ(p.w.log().count("Hit a Barrel"), 1);
    ASSERT_NE(p.at("Barrel"), nullptr);
    EXPECT_TRUE(script(p, "Barrel").explode) << "any bullet, whatever the barrel's health";
    // The bullet template carries a damage of 25, so an untouched 1000 shows that the hit raised
    // the flag without going through health.
    EXPECT_EQ(script(p, "Barrel").health, 1000);
    p.w.stepSeconds(0.3);
    EXPECT_EQ(p.at("Barrel"), nullptr);
}
