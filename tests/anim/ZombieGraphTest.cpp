/*
 * Runs the zombie graph from the content folder by itself, with one animator in a temporary
 * folder, and checks that its bools and triggers lead to the expected states. Each case starts
 * from a rebind, which clears the parameters and leaves even a final state, so one animator can
 * serve a whole table of cases. A step takes one transition, so a state two transitions away needs
 * two steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using lw::test::TempDir;
using lw::test::TestWorld;

namespace {

// The shipped zombie graph on its own: a folder with just that file and one animator.
struct ZombieGraph : ::testing::Test {
    // Declared before the world so that the folder outlives it.
    TempDir dir;
    TestWorld w;
    // Belongs to the scene object in the world; set once the scene is loaded.
    lw::Animator* a = nullptr;

    void SetUp() override {
        // The copy below does not create missing parent folders.
        std::filesystem::create_directories(dir.file("animators"));
        std::filesystem::copy(std::string(LW_CONTENT_DIR) + "/animators/Zombie.json", dir.file("animators/Zombie.json"));
        lw::test::writeFile(dir.file("settings.json"), R"({"buildList": ["Z"]})");
        lw::test::writeFile(dir.file("scenes/Z.json"),
                            R"({"objects": [{"name": "Zombie", "components": [{"type": "Animator", "controller": "Zombie"}]}]})");
        w.installServices();
        w->content().load(dir.path());
        // A fatal failure in SetUp makes the framework skip the test body, so the pointer is not
        // used unset.
        ASSERT_TRUE(w->loadFirstScene(0));
        a = w->findActive("Zombie")->getComponent<lw::Animator>();
        w.step();
    }
    // Walks the zombie into one of its behaviour states the way the behaviours would.
    void reach(const std::string& state) {
        a->rebind();
        w.step();
        if (state == "Patrol") a->setBool("isPatroling", true);
        // Attack is entered by way of Chase, and isChasing stays up during it.
        if (state == "Chase" || state == "Attack") a->setBool("isChasing", true);
        w.step();
        if (state == "Attack") {
            a->setBool("isAttacking", true);
            w.step();
        }
        ASSERT_EQ(a->currentStateName(), state);
    }
};

}  // namespace

TEST_F(ZombieGraph, BehaviourBoolsMoveBetweenTheFourStates) {
    struct Case {
        const char* from;
        const char* param;
        bool value;
        const char* to;
    };
    // Each row changes one bool and leaves those raised by reach() as they are. The last row
    // expects no move: dropping isChasing alone does not end an attack.
    const std::vector<Case> cases = {
        {"Idle", "isPatroling", true, "Patrol"},   {"Patrol", "isPatroling", false, "Idle"},
        {"Idle", "isChasing", true, "Chase"},      {"Patrol", "isChasing", true, "Chase"},
        {"Chase", "isAttacking", true, "Attack"},  {"Attack", "isAttacking", false, "Chase"},
        {"Chase", "isChasing", false, "Idle"},     {"Attack", "isChasing", false, "Attack"},
    };
    for (const auto& c : cases) {
        reach(c.from);
        a->setBool(c.param, c.value);
        w.step();
        EXPECT_EQ(a->currentStateName(), c.to) << c.from << " with " << c.param << " = " << c.value;
    }
}

TEST_F(ZombieGraph, HurtFromEveryBehaviourStateReturnsWhereTheBoolsPoint) {
    for (const char* from : {"Idle", "Patrol", "Chase", "Attack"}) {
        reach(from);
        a->setTrigger("DAMAGE");
        w.step();
        EXPECT_EQ(a->currentStateName(), "Hurt") << from;
        // A second hit while hurt starts the hurt again.
        w.step(10);
        a->setTrigger("DAMAGE");
        w.step();
        // Without a restart, 11 frames (about 0.18 s) of a clip that is over within 0.67 s would
        // read above 0.25.
        EXPECT_LT(a->normalizedTime(), 0.1f) << from;
        // Back after one run of the clip; a patrolling zombie by way of Idle.
        w.stepSeconds(0.65);
        // Spare frame for Patrol, which needs a second transition after Hurt has gone to Idle.
        w.step();
        EXPECT_EQ(a->currentStateName(), from);
    }
}

TEST_F(ZombieGraph, BothDeathsAreReachableFromEveryStateAndFinal) {
    for (const char* trigger : {"DIE1", "DIE2"})
        for (const char* from : {"Idle", "Patrol", "Chase", "Attack", "Hurt"}) {
            // reach() has no route to Hurt, so it is entered from Idle by its trigger.
            if (std::string(from) == "Hurt") {
                reach("Idle");
                a->setTrigger("DAMAGE");
                w.step();
            } else {
                reach(from);
            }
            a->setTrigger(trigger);
            w.step();
            // The fourth character is the digit, so "DIE2" gives "Die2".
            const std::string dead = std::string("Die") + trigger[3];
            EXPECT_EQ(a->currentStateName(), dead) << from;
            // Nothing gets a dead zombie up again: not a hurt, not the other death, not its bools.
            a->setTrigger("DAMAGE");
            // Both triggers are set while dead and stay without effect; the rebind in the next
            // round's reach() clears them.
            a->setTrigger(std::string(trigger) == "DIE1" ? "DIE2" : "DIE1");
            a->setBool("isChasing", false);
            w.stepSeconds(3.0);
            EXPECT_EQ(a->currentStateName(), dead) << from;
        }
}
