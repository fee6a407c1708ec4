// More than one thing can hold the world: an ad card over the pause card.
#include <gtest/gtest.h>

#include "engine/core/FrameHold.h"
#include "engine/core/World.h"

namespace {

struct Hold : lw::FrameHold {
    bool on = false;
    bool counts = false;
    int steps = 0;
    bool holding() const override { return on; }
    void heldFrame(float) override { ++steps; }
    bool countsFrames() const override { return counts; }
};

}  // namespace

TEST(FrameHold, EachHoldingHoldIsSteppedAndTheFramesCountOnlyForOneThatCountsThem) {
    lw::World w;
    Hold ad, pause;
    pause.counts = true;
    w.addFrameHold(&ad);
    w.addFrameHold(&pause);
    w.addFrameHold(&pause);  // once only
    int hooks = 0;
    w.addFrameStartHook([&] { ++hooks; });
    w.step(0.1f);
    w.step(0.1f);
    // Taken after two free steps, as the baseline for the checks below: held steps must leave the
    // clock exactly here.
    const double t = w.time().time();

    struct Case {
        bool ad, pause;
        int64_t frames;  // counted over three steps
        int hooks;
        int adSteps, pauseSteps;
    };
    // With both holds on, three steps still count as three frames, not six, although both holds
    // are stepped each time.
    for (const Case c : {Case{true, false, 0, 0, 3, 0}, Case{false, true, 3, 3, 0, 3}, Case{true, true, 3, 3, 3, 3}}) {
        // Assigning resets the fields in place, so the pointers already given to the world stay
        // good.
        ad = {};
        pause = {};
        pause.counts = true;
        ad.on = c.ad;
        pause.on = c.pause;
        hooks = 0;
        const int64_t f = w.time().frameCount();
        for (int i = 0; i < 3; ++i) w.step(0.1f);
        EXPECT_EQ(w.time().frameCount() - f, c.frames) << c.ad << c.pause;
        EXPECT_EQ(hooks, c.hooks) << c.ad << c.pause;
        EXPECT_EQ(ad.steps, c.adSteps);
        EXPECT_EQ(pause.steps, c.pauseSteps);
        EXPECT_EQ(w.time().time(), t) << "no clock moves";
    }
    ad.on = pause.on = false;
    w.removeFrameHold(&pause);
    pause.on = true;
    w.step(0.1f);
    EXPECT_GT(w.time().time(), t) << "a hold taken away holds nothing";
    EXPECT_FALSE(w.holdsFrame(&pause));
    // The holds are declared after the world and so die before it; removing them leaves it no
    // pointer to a dead one.
    w.removeFrameHold(&ad);
}
