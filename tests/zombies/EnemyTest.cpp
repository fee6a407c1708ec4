/*
 * Exercises Enemy's TakeDamage in a small world and reads the outcome from health, the dead flag,
 * the animator trigger left behind, the components switched off and the delayed removal of the
 * object. The fixture compiles a scene without objects and two templates that differ only in HP;
 * its tests instantiate one of them, hit it, and then read and clear the trigger. Tests of the
 * removal also step the world's clock. The sound test builds its own world instead, because it
 * needs the services and the sound manager template.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/zombies/Enemy.h"
#include "tests/support/TestWorld.h"

using nlohmann::json;
using lw::test::TestWorld;

namespace {

// Just the triggers of a zombie's health; nothing steps it, so set triggers stay set and
// the test reads them off.
json healthGraph() {
    return json::parse(R"({
      "parameters": {"DAMAGE": "trigger", "DIE1": "trigger", "DIE2": "trigger"},
      "states": [{"name": "Idle"}]
    })");
}

// json::array keeps the component and child lists arrays: a bare brace list whose elements are all
// pairs starting with a string would become an object. Both templates name their object "Zombie",
// so a boss made here differs by HP alone.
json zombieTemplate(int hp = 100) {
    return {{"name", "Zombie"},
            {"tag", "Enemy"},
            {"components", json::array({{{"type", "Enemy"}, {"HP", hp}},
                                        {{"type", "Animator"}, {"controller", healthGraph()}},
                                        {{"type", "CapsuleCollider"}},
                                        {{"type", "NavAgent"}}})},
            {"children", json::array({{{"name", "Hand"}, {"tag", "ZombieHand"},
                                       {"components", json::array({{{"type", "SphereCollider"}, {"isTrigger", true}}})}}})}};
}

struct EnemyFixture : ::testing::Test {
    TestWorld w;
    void SetUp() override {
        w.addTemplate("Zombie", zombieTemplate());
        w.addTemplate("Boss", zombieTemplate(250));
        w.addScene("Empty", json::array());
        w.compile();
        ASSERT_TRUE(w->loadFirstScene(0));
    }
    lw::Enemy* spawn(const std::string& name = "Zombie") {
        auto* o = w->instantiate(*w->content().findTemplate(name), lw::Vec3{}, lw::Quat::identity());
        w.step();  // its first frame
        return o->getComponent<lw::Enemy>();
    }
    // The trigger each hit left: "DAMAGE", "DIE1", "DIE2" or "" for none.
    static std::string takeTrigger(lw::Animator& a) {
        // Clears only the first trigger found, so a second call exposes any other trigger the same
        // hit left set.
        for (const char* t : {"DAMAGE", "DIE1", "DIE2"})
            if (a.isTriggerSet(t)) {
                a.resetTrigger(t);
                return t;
            }
        return "";
    }
};

}  // namespace

TEST_F(EnemyFixture, HitsHurtUntilTheOneThatKills) {
    struct Case {
        std::string tmpl;
        std::vector<int> hits;
        std::vector<std::string> triggers;  // "DIE" for either death
        int hpAfter;
    };
    // Health is not clamped at zero: 100 - 99 leaves 1, and 1 - 2 ends at -1. A hit of 0 still
    // counts as a hit and raises DAMAGE. In the last case 100 + 2147483648 would pass the int
    // maximum of 2147483647.
    const std::vector<Case> cases = {
        {"Zombie", {25, 25, 25, 25}, {"DAMAGE", "DAMAGE", "DAMAGE", "DIE"}, 0},
        {"Zombie", {100}, {"DIE"}, 0},
        {"Zombie", {99, 2}, {"DAMAGE", "DIE"}, -1},
        {"Boss", {100}, {"DAMAGE"}, 150},  // a grenade on a boss
        {"Zombie", {0}, {"DAMAGE"}, 100},
        // The lowest int takes away a negative amount: health stops at the top of the range.
        {"Zombie", {std::numeric_limits<int>::min()}, {"DAMAGE"}, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        lw::Enemy* e = spawn(c.tmpl);
        auto& a = *e->getComponent<lw::Animator>();
        std::vector<std::string> got;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            EXPECT_FALSE(e->isDead) << "alive before hit " << i;
            e->TakeDamage(c.hits[i]);
            std::string t = takeTrigger(a);
            // Either death may be chosen, so both are folded into one label to keep the expected
            // lists fixed.
            got.push_back(t == "DIE1" || t == "DIE2" ? "DIE" : t);
            EXPECT_EQ(takeTrigger(a), "") << "one trigger per hit";
        }
        EXPECT_EQ(got, c.triggers);
        EXPECT_EQ(e->HP, c.hpAfter);
        EXPECT_EQ(e->isDead, c.triggers.back() == "DIE");
    }
    // Hits on the dead go on counting down, to the bottom of the range and no further.
    lw::Enemy* e = spawn();
    // 100 - 150 gives -50; taking the largest int from that would reach -2147483697, below the int
    // minimum of -2147483648, so health must saturate instead of wrapping round to a positive
    // value.
    e->TakeDamage(150);
    e->TakeDamage(std::numeric_limits<int>::max());
    EXPECT_EQ(e->HP, std::numeric_limits<int>::min());
    e->TakeDamage(1);
    EXPECT_EQ(e->HP, std::numeric_limits<int>::min());
}

// Two hits of 60 take health from 100 to 40 and then to -20, so the same zombie is checked alive
// and dead.
TEST_F(EnemyFixture, DeathSwitchesOffBodyAndAgentButNotTheHand) {
    lw::Enemy* e = spawn();
    auto* body = e->getComponent<lw::CapsuleCollider>();
    auto* agent = e->getComponent<lw::NavAgent>();
    auto* hand = e->object().find("Hand")->getComponent<lw::Collider>();
    e->TakeDamage(60);
    EXPECT_TRUE(body->enabled());
    EXPECT_TRUE(agent->enabled());
    e->TakeDamage(60);
    EXPECT_TRUE(e->isDead);
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(agent->enabled());
    EXPECT_TRUE(hand->enabled());
}

TEST_F(EnemyFixture, BothDeathsOccurAboutEquallyOften) {
    int die1 = 0, die2 = 0;
    for (int i = 0; i < 400; ++i) {
        lw::Enemy* e = spawn();
        e->TakeDamage(100);
        std::string t = takeTrigger(*e->getComponent<lw::Animator>());
        die1 += t == "DIE1";
        die2 += t == "DIE2";
        w->destroy(&e->object());
    }
    // The sum shows that each kill raised one of the two triggers. The expected count per death is
    // 200 with a standard deviation of sqrt(400 * 0.25) = 10, hence the bound 200 - 4 * 10 = 160.
    EXPECT_EQ(die1 + die2, 400);
    // Four standard deviations of a fair coin over 400 throws.
    EXPECT_GT(die1, 160);
    EXPECT_GT(die2, 160);
}

TEST_F(EnemyFixture, TheDeadAreRemovedAfterTheDelayOfGameTime) {
    lw::Enemy* e = spawn();
    // The refs test false once their objects are gone, which lets the test watch the removal
    // without touching the raw pointer e again.
    lw::Ref<lw::SceneObject> body(&e->object());
    lw::Ref<lw::SceneObject> hand(e->object().find("Hand"));
    const double died = w->time().time();
    e->TakeDamage(100);
    EXPECT_TRUE(e->disappearing());
    // Game time stands still at time scale 0: the removal waits with it.
    w->time().setTimeScale(0.f);
    w.step(120);
    EXPECT_TRUE(body);
    w->time().setTimeScale(1.f);
    // Stops just short of the 3 second delay, so a removal that comes early is caught here.
    w.stepSeconds(2.9);
    EXPECT_TRUE(body);
    while (body && w->time().time() < died + 3.5) w.step();
    // The loop above gives up at 3.5 seconds, so a body that is never removed fails here rather
    // than hanging the test.
    EXPECT_FALSE(body);
    EXPECT_FALSE(hand);
    // Removal can only be seen after a whole step, so the time may be off by up to a frame and a
    // half, 0.025 seconds.
    EXPECT_NEAR(w->time().time(), died + 3.0, 1.5 / 60.0);
}

TEST_F(EnemyFixture, ASecondDeathHitStartsNoSecondRemoval) {
    lw::Enemy* e = spawn();
    lw::Ref<lw::SceneObject> body(&e->object());
    e->TakeDamage(100);
    // Clears the first death's trigger; otherwise the check after the second hit could be met by
    // the old one.
    takeTrigger(*e->getComponent<lw::Animator>());
    w.stepSeconds(1.0);
    // Taken while the first removal is still pending, so a second one started by the next hit
    // would raise the count.
    const size_t waiting = w->routines().waitingCount();
    e->TakeDamage(30);
    EXPECT_EQ(w->routines().waitingCount(), waiting);
    EXPECT_EQ(e->HP, -30);
    EXPECT_TRUE(e->isDead);
    // The death branch runs again: a new death trigger.
    std::string t = takeTrigger(*e->getComponent<lw::Animator>());
    EXPECT_TRUE(t == "DIE1" || t == "DIE2") << t;
    // This makes 3.1 seconds since the first hit. A delay restarted by the second hit would run
    // until 4.0 and leave the body standing.
    w.stepSeconds(2.1);
    EXPECT_FALSE(body);
}

// Instantiates directly because spawn() steps a frame, and this hit has to land before that.
TEST_F(EnemyFixture, AHitBeforeTheFirstFrameStillReachesTheAnimator) {
    auto* o = w->instantiate(*w->content().findTemplate("Zombie"), lw::Vec3{}, lw::Quat::identity());
    auto* e = o->getComponent<lw::Enemy>();
    e->TakeDamage(100);
    EXPECT_TRUE(e->isDead);
    EXPECT_FALSE(o->getComponent<lw::NavAgent>()->enabled());
    std::string t = takeTrigger(*o->getComponent<lw::Animator>());
    EXPECT_TRUE(t == "DIE1" || t == "DIE2") << t;
}

TEST(EnemySounds, EveryHitGroansAndTheKillingOneDiesToo) {
    TestWorld w;
    w.installServices();
    w.addTemplate("SoundManager", json::parse(lw::test::readFile(std::string(LW_CONTENT_DIR) + "/templates/audio/SoundManager.json")));
    w.addTemplate("Zombie", zombieTemplate());
    w.addScene("Level", json::array({{{"name", "SoundManager"}, {"template", "SoundManager"}}}));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    w.step();
    auto* o = w->instantiate(*w->content().findTemplate("Zombie"), lw::Vec3{}, lw::Quat::identity());
    w.step();
    auto* rec = w->service<lw::AudioService>()->recorder();
    ASSERT_NE(rec, nullptr);
    rec->clearRecords();
    auto* e = o->getComponent<lw::Enemy>();
    std::vector<std::vector<std::string>> perHit;
    for (int i = 0; i < 5; ++i) {  // the fifth lands on a dead zombie
        // A frame apart: hits in one frame share the clip's per-frame share of starts.
        w.step();
        // Cleared after the step, so that only clips started by the hit itself are counted.
        rec->clearRecords();
        e->TakeDamage(25);
        std::vector<std::string> clips;
        for (auto& r : rec->records()) {
            clips.push_back(r.clip);
            EXPECT_EQ(r.sourcePath, "SoundManager/zombieChannel2");
        }
        perHit.push_back(clips);
        rec->clearRecords();
    }
    // The comparison is sensitive to order: on a deadly hit the death clip is recorded before the
    // hurt clip. Four hits of 25 use up 100 health, so the fourth is the first to play both, and
    // the hit on the dead zombie plays both again.
    const std::vector<std::string> hurt{"ZombieHurt"}, death{"ZombieDeath", "ZombieHurt"};
    EXPECT_EQ(perHit, (std::vector<std::vector<std::string>>{hurt, hurt, hurt, death, death}));
}
