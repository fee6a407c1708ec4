#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "game/zombies/ZombieAttackingState.h"
#include "game/zombies/ZombieChasingState.h"
#include "tests/support/TestWorld.h"
#include "tests/zombiebehaviour/HandContactProbe.h"

using nlohmann::json;
using lw::Vec3;

namespace {

constexpr float kAttackDistance = 2.5f;  // what the shipped graph sets for both bodies

// The shipped zombie content on an open floor with a player who stands still: the one who
// moves is the zombie (and, where a case says so, the test stepping the player about).
struct ReachArena {
    lw::test::TestWorld w;
    lw::Random rng;
    lw::SceneObject* player = nullptr;
    lw::test::HandContactProbe* probe = nullptr;

    explicit ReachArena(uint32_t seed) : w("", seed), rng(seed) {
        w.installServices();
        auto& content = w->content();
        content.load(LW_CONTENT_DIR);
        content.addSceneJson("Arena", {{"objects", json::parse(R"([
          {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
          {"name": "SoundManager", "template": "SoundManager"},
          {"name": "Player", "tag": "Player", "layer": "Player", "components": [
            {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "HandContactProbe"}]}])")}});
        json settings = content.settings();
        settings["buildList"] = json::array({"Arena"});
        content.setSettings(settings);
        content.compileAll();
        EXPECT_TRUE(w->loadFirstScene("Arena"));
        player = w->findWithTag("Player");
        probe = player->getComponent<lw::test::HandContactProbe>();
    }

    // A direction on the floor, drawn from the seed.
    Vec3 bearing() {
        const float a = rng.range(0.f, 6.2831853f);
        return {std::sin(a), 0.f, std::cos(a)};
    }
    lw::Animator& spawn(const std::string& body, Vec3 at) {
        const float heading = rng.range(0.f, 360.f);
        lw::SceneObject* z = w->instantiate(*w->content().findTemplate(body), at, lw::Quat::euler(0.f, heading, 0.f));
        return *z->getComponent<lw::Animator>();
    }
    float distance(lw::Animator& z) { return (z.transform().position() - player->transform().position()).length(); }
    // One run of the body's attack clip: one swing.
    static float swing(lw::Animator& z) { return z.clips->find("zombie_attack")->length; }
    // Steps until `done` holds or `seconds` of game time have passed; whether it held.
    template <class F>
    bool stepUntil(F done, double seconds) {
        const double end = w->time().time() + seconds;
        while (w->time().time() < end) {
            w.step();
            if (done()) return true;
        }
        return false;
    }
    // From the start of an attack: the first hit comes within two swings, and once the
    // zombie has settled into swinging (two more swings) each swing lands once at most.
    void expectLandsWithinTwoSwings(lw::Animator& z, double started) {
        const double swing = ReachArena::swing(z);
        w.stepSeconds(4.0 * swing);
        const auto& hits = probe->hits;
        ASSERT_FALSE(hits.empty()) << "standing " << distance(z) << " m away";
        EXPECT_LE(hits.front().time, started + 2.0 * swing) << "standing " << distance(z) << " m away";
        for (size_t i = 1; i < hits.size(); ++i) {
            if (hits[i - 1].time <= started + swing) continue;
            EXPECT_GT(hits[i].time - hits[i - 1].time, 0.5 * swing) << "one swing hit twice, at " << hits[i].time;
        }
    }
};

const char* const kBodies[] = {"Zombie", "BossZombie"};
const float kStartDistances[] = {0.5f, 1.f, 1.5f, 2.f, 2.3f, 2.45f};
const uint32_t kSeeds[] = {1, 2, 3};

// Runs one case for every body, start distance and seed, each in an arena of its own.
template <class Case>
void eachStart(const char* how, Case one) {
    for (const char* body : kBodies)
        for (float d : kStartDistances)
            for (uint32_t seed : kSeeds) {
                SCOPED_TRACE(testing::Message() << body << ", " << how << " " << d << " m, seed " << seed);
                ReachArena a(seed);
                one(a, body, d);
            }
}

}  // namespace

// A zombie set down within the attack distance of a player, standing, on any bearing and
// facing anywhere: it turns, swings, and its first or second swing lands.
TEST(ZombieReach, PlacedInRangeLandsWithinTwoSwings) {
    eachStart("placed standing", [](ReachArena& a, const char* body, float d) {
        lw::Animator& z = a.spawn(body, a.bearing() * d);
        ASSERT_TRUE(a.stepUntil([&] { return z.isInState("Attack"); }, 0.5));
        a.expectLandsWithinTwoSwings(z, a.w->time().time());
        EXPECT_TRUE(z.isInState("Attack")) << z.currentStateName();
    });
}

// A zombie at full run finds the player the start distance ahead of it (the player stepped
// round a corner into it): it swings with the run still in its legs, brakes, and lands.
TEST(ZombieReach, ARunningZombieThatFindsThePlayerInRangeLandsWithinTwoSwings) {
    eachStart("at a run, the player ahead by", [](ReachArena& a, const char* body, float d) {
        lw::Animator& z = a.spawn(body, a.bearing() * 14.f);
        auto* agent = z.getComponent<lw::NavAgent>();
        ASSERT_TRUE(a.stepUntil([&] { return agent->velocity().length() > 5.5f; }, 3.0)) << "it never ran";
        a.w.stepSeconds(a.rng.range(0.f, 0.4f));  // anywhere in the run's stride
        const Vec3 v = agent->velocity();
        ASSERT_GT(v.length(), 5.5f);
        a.player->transform().setPosition(z.transform().position() + Vec3{v.x, 0.f, v.z}.normalized() * d);
        ASSERT_TRUE(a.stepUntil([&] { return z.isInState("Attack"); }, 0.2));
        a.expectLandsWithinTwoSwings(z, a.w->time().time());
    });
}

// A zombie running in from a standstill a few metres off reaches the attack distance the
// faster the longer its run-up, and comes to rest anywhere between there and its stopping
// distance: wherever it stands, the swing lands.
TEST(ZombieReach, ARunUpEndsInAStandWithinReach) {
    for (const char* body : kBodies) {
        float nearest = 1e9f, farthest = 0.f;
        for (float runUp : {2.6f, 2.8f, 3.2f, 4.f, 8.f})
            for (uint32_t seed : kSeeds) {
                SCOPED_TRACE(testing::Message() << body << " running in from " << runUp << " m, seed " << seed);
                ReachArena a(seed);
                lw::Animator& z = a.spawn(body, a.bearing() * runUp);
                if (!a.stepUntil([&] { return z.isInState("Attack"); }, 4.0)) {
                    ADD_FAILURE() << "it never attacked";
                    continue;
                }
                a.expectLandsWithinTwoSwings(z, a.w->time().time());
                const float stand = a.distance(z);
                nearest = std::min(nearest, stand);
                farthest = std::max(farthest, stand);
                EXPECT_LT(stand, kAttackDistance);
            }
        // The stands cover the band where a short arm used to swing at the air.
        EXPECT_LT(nearest, 1.75f) << body;
        EXPECT_GT(farthest, 2.1f) << body;
    }
}

// The swing reaches a hair past the attack distance, so a blow begun at 2.49 m lands even
// while the player leans away, and no further: a zombie kept swinging (its attack distances
// pushed out, its agent off so it stays put) never touches a player a quarter of a metre
// outside, from any side, while the same zombie at the attack distance does.
TEST(ZombieReach, APlayerOutsideTheAttackDistanceIsNeverHit) {
    for (const char* body : kBodies)
        for (float d : {kAttackDistance - 0.05f, kAttackDistance + 0.25f, kAttackDistance + 0.5f})
            for (uint32_t seed : kSeeds) {
                SCOPED_TRACE(testing::Message() << body << " kept swinging " << d << " m away, seed " << seed);
                ReachArena a(seed);
                lw::Animator& z = a.spawn(body, a.bearing() * d);
                z.getComponent<lw::NavAgent>()->setEnabled(false);
                z.getBehaviour<lw::ZombieChasingState>("Chase")->attackingDistance = 100.f;
                z.getBehaviour<lw::ZombieAttackingState>("Attack")->stopAttackingDistance = 100.f;
                a.w.stepSeconds(4.0 * ReachArena::swing(z));
                EXPECT_TRUE(z.isInState("Attack")) << z.currentStateName();
                EXPECT_NEAR(a.distance(z), d, 0.05f);
                if (d < kAttackDistance) {
                    EXPECT_GE(a.probe->hits.size(), 3u);
                } else {
                    EXPECT_TRUE(a.probe->hits.empty()) << a.probe->hits.size() << " hits, the first at " << a.probe->hits[0].time;
                }
            }
}
