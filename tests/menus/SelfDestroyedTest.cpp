/*
 * Checks that an object with SelfDestroyed is removed, together with its child, once its time has
 * passed. The timer runs on scaled time from the object's first frame, not from its creation.
 * start() therefore steps the empty level before it instantiates the effect, which leaves that
 * first frame to the test.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/util/SelfDestroyed.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::test::TestWorld;

namespace {

// Counts the frames until the effect (and its child) is gone.
struct Effect : ::testing::Test {
    TestWorld w;
    void start(float seconds) {
        w.addTemplate("Effect", {{"name", "Effect"},
                                 {"components", {{{"type", "SelfDestroyed"}, {"timeForDestruction", seconds}}}},
                                 {"children", {{{"name", "Sparks"}}}}});
        w.addScene("Level", json::array());
        w.compile();
        ASSERT_TRUE(w->loadFirstScene(0));
        w.step();
        w->instantiate(*w->content().findTemplate("Effect"));
    }
    bool present() { return w->findByPath("Effect") != nullptr; }
};

}  // namespace

TEST_F(Effect, GoesAfterItsTimeFromTheFirstFrame) {
    start(1.f);
    w.step(1, 0.25f);  // first frame: the timer starts here
    w.step(3, 0.25f);  // 0.75 s later
    EXPECT_TRUE(present());
    w.step(1, 0.25f);  // 1 s after the first frame
    EXPECT_FALSE(present());
    EXPECT_EQ(w->findByPath("Effect/Sparks"), nullptr);
}

TEST_F(Effect, DefaultGoesRightAfterItsFirstFrame) {
    start(0.f);
    // Even with 0 seconds the effect outlives its creation and goes in the next step.
    EXPECT_TRUE(present());
    w.step();
    EXPECT_FALSE(present());
}

TEST_F(Effect, WaitsWhileTimeIsFrozen) {
    start(0.5f);
    w->time().setTimeScale(0.f);
    w.step(100, 0.1f);
    EXPECT_TRUE(present());
    w->time().setTimeScale(1.f);
    // 0.6 s of running time covers the 0.5 s; the 100 frozen steps count for nothing.
    w.step(6, 0.1f);
    EXPECT_FALSE(present());
}
