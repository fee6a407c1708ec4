#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/core/Probe.h"
#include "tests/support/TestWorld.h"

using lw::NextFrame;
using lw::Routine;
using lw::WaitRealSeconds;
using lw::WaitSeconds;
using lw::test::Probe;
using lw::test::TestWorld;

namespace {

// A component whose routines write what they did, and at which frame, into a list.
class Timed : public lw::Component {
public:
    std::vector<std::string> events;
    void mark(const std::string& what) {
        events.push_back(what + "@" + std::to_string(world().time().frameCount()));
    }
    Routine waitGame(float s) {
        mark("begin");
        co_await WaitSeconds{s};
        mark("game");
    }
    Routine waitReal(float s) {
        co_await WaitRealSeconds{s};
        mark("real");
    }
    // Gives n ticks on successive frames and "done" one frame after the last: two ticks started in
    // frame 1 fall in frames 1 and 2, with "done" in 3.
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            mark("tick");
            co_await NextFrame{};
        }
        mark("done");
    }
};

}  // namespace

TEST(Routines, FirstStepRunsInsideStart) {
    TestWorld w;
    auto* t = w->createObject("T")->addComponent<Timed>();
    // The body runs up to its first co_await before startRoutine returns, so "begin" is recorded
    // without a step.
    t->startRoutine(t->waitGame(1.f));
    ASSERT_EQ(t->events.size(), 1u);
    EXPECT_EQ(t->events[0], "begin@0");
}

TEST(Routines, NextFrameResumesOncePerFrame) {
    TestWorld w;
    auto* t = w->createObject("T")->addComponent<Timed>();
    w.step();
    t->startRoutine(t->frames(2));
    w.step(3);
    EXPECT_EQ(t->events, (std::vector<std::string>{"tick@1", "tick@2", "done@3"}));
}

// A wait begun in the frame's own update (where game code starts most routines) is over in
// the next frame, not in the routine phase that follows later in the same frame.
TEST(Routines, NextFrameBegunInAnUpdateResumesInTheFollowingFrame) {
    struct StartsInUpdate : Timed {
        void onUpdate() override {
            if (world().time().frameCount() == 3) startRoutine(frames(1));
        }
    };
    TestWorld w;
    auto* t = w->createObject("T")->addComponent<StartsInUpdate>();
    w.step(5);
    EXPECT_EQ(t->events, (std::vector<std::string>{"tick@3", "done@4"}));
}

TEST(Routines, GameTimeStandsStillAtTimeScaleZeroRealTimeDoesNot) {
    TestWorld w;
    auto* t = w->createObject("T")->addComponent<Timed>();
    w.step();
    w->time().setTimeScale(0.f);
    t->startRoutine(t->waitGame(0.5f));
    t->startRoutine(t->waitReal(0.5f));
    w.step(60);
    // 0.5 s of real time is 30 frames of 1/60 s after frame 1.
    EXPECT_EQ(t->events, (std::vector<std::string>{"begin@1", "real@31"}));
    w->time().setTimeScale(1.f);
    // The 60 frozen steps ended at frame 61. Thirty more give 0.5 s of game time at frame 91, and
    // the extra one shows that nothing else is recorded after it.
    w.step(31);
    EXPECT_EQ(t->events.back(), "game@91");
}

TEST(Routines, ExactWaitsLandOnTheirFrame) {
    // Thirty steps of 1/60 s must count as 0.5 s despite float steps.
    TestWorld w;
    auto* t = w->createObject("T")->addComponent<Timed>();
    w.step();  // frame 1 at t = 0
    t->startRoutine(t->waitGame(0.5f));
    w.step(30);
    EXPECT_EQ(t->events.back(), "game@31");
    EXPECT_NEAR(w->time().time(), 0.5, 1e-6);
}

TEST(Routines, EndWithTheirComponent) {
    TestWorld w;
    auto* o = w->createObject("T");
    auto* t = o->addComponent<Timed>();
    // A hundred frames is far more than the test steps, so the routine is still waiting when its
    // object is destroyed.
    t->startRoutine(t->frames(100));
    w.step(2);
    EXPECT_EQ(w->routines().waitingCount(), 1u);
    w->destroy(o);
    w.step(3);
    EXPECT_EQ(w->routines().waitingCount(), 0u);
}

TEST(DelayedCalls, DueCallsRunInSchedulingOrder) {
    std::vector<std::string> j;
    TestWorld w;
    auto* p = w->createObject("P")->addComponent<Probe>();
    p->journal = &j;
    w.step();
    // Drops the create, enable and start lines, so that what follows holds only updates and the
    // delayed calls.
    j.clear();
    p->invoke("Pong", 0.2f);
    p->invoke("Ping", 0.1f);  // due earlier, but both fall due in the same (long) frame
    w.step(1, 0.3f);
    // The second long step would expose a call that fired twice, because the whole journal is
    // compared.
    w.step(1, 0.3f);
    std::erase(j, "probe.update");
    EXPECT_EQ(j, (std::vector<std::string>{"probe.Pong", "probe.Ping"}));
}

// A call lands in the first frame whose clock has reached its time, even where the sum of
// float steps falls a hair short of it (fifty steps of 0.02 s come to 0.99999998 s).
TEST(DelayedCalls, ASecondsCallRunsInTheFrameItFallsDue) {
    for (int fps : {30, 50, 60}) {
        SCOPED_TRACE(testing::Message() << fps << " frames a second");
        std::vector<std::string> j;
        TestWorld w;
        auto* p = w->createObject("P")->addComponent<Probe>();
        p->journal = &j;
        const float dt = 1.f / static_cast<float>(fps);
        w.step(1, dt);  // frame 1, at 0 s
        p->invoke("Ping", 1.f);
        int64_t ranAt = 0;
        for (int i = 0; i < 2 * fps && ranAt == 0; ++i) {
            w.step(1, dt);
            if (std::find(j.begin(), j.end(), "probe.Ping") != j.end()) ranAt = w->time().frameCount();
        }
        EXPECT_EQ(ranAt, 1 + fps);
    }
}

TEST(DelayedCalls, ArriveWhileInactiveButNotAfterDestruction) {
    // Declared before the world and therefore destroyed after it, so the probes' pointers stay
    // valid to the end.
    std::vector<std::string> j, j2;
    TestWorld w;
    auto* o = w->createObject("Gun");
    auto* p = o->addComponent<Probe>();
    p->journal = &j;
    p->invoke("Ping", 0.1f);
    // Deactivating the object leaves the pending call in place.
    o->setActive(false);
    w.stepSeconds(0.2);
    EXPECT_NE(std::find(j.begin(), j.end(), "probe.Ping"), j.end());

    auto* o2 = w->createObject("Gone");
    auto* q = o2->addComponent<Probe>();
    q->journal = &j2;
    q->invoke("Ping", 0.1f);
    EXPECT_TRUE(q->isInvoking("Ping"));
    w->destroy(o2);
    w.stepSeconds(0.2);
    EXPECT_EQ(std::find(j2.begin(), j2.end(), "probe.Ping"), j2.end());
}

TEST(DelayedCalls, UnknownOperationWarnsAndSchedulesNothing) {
    TestWorld w;
    auto* p = w->createObject("P")->addComponent<Probe>();
    // The name must belong to an operation without parameters. Each refusal logs one warning and
    // leaves the queue empty.
    p->invoke("Nope", 0.f);
    p->invoke("Add", 0.f);  // takes an argument: cannot be invoked by name
    EXPECT_EQ(w->delayedCalls().size(), 0u);
    EXPECT_EQ(w.log().messages(lw::LogLevel::Warning).size(), 2u);
}

TEST(TimeTest, ScaledAndRealClocks) {
    TestWorld w;
    w.step();
    w->time().setTimeScale(0.5f);
    // A real step of 0.1 s at scale 0.5 gives 0.05 s of game time.
    w.step(1, 0.1f);
    EXPECT_FLOAT_EQ(w->time().deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(w->time().realDeltaTime(), 0.1f);
    w.step(1, 10.f);  // a stall is cut short
    EXPECT_FLOAT_EQ(w->time().realDeltaTime(), lw::Time::kMaxStep);
}
