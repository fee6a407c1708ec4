#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/TestWorld.h"

using lw::test::AudioWorld;
using lw::test::readFile;
using lw::test::TempDir;
using lw::test::TestWorld;

// A phone's activity sent to the background: the sound stops, and coming back does not throw
// the game forward by the time away (the platform blocks the loop meanwhile, so the first
// step after it measures the whole pause).
TEST(AppLifecycle, SuspendSilencesAndResumeDoesNotCountTheTimeAway) {
    AudioWorld a;
    a.load(nlohmann::json::array());
    a.w.step(10);
    const double before = a->time().time();
    a->suspend();
    EXPECT_TRUE(a->suspended());
    EXPECT_TRUE(a.rec().paused());
    a->suspend();  // the platform may say it twice (will and did enter the background)
    a->resume();
    EXPECT_FALSE(a.rec().paused());
    a.w.step(1, 40.f);  // the loop's measure of the frame that spans the pause
    EXPECT_FLOAT_EQ(a->time().realDeltaTime(), 1.f / 60.f);
    EXPECT_NEAR(a->time().time() - before, 1.0 / 60.0, 1e-9);
    a.w.step(1, 1.f / 30.f);  // and the next frame is measured as usual
    EXPECT_FLOAT_EQ(a->time().realDeltaTime(), 1.f / 30.f);
    a->resume();  // not suspended: nothing to do, nothing skipped
    a.w.step(1, 1.f / 20.f);
    EXPECT_FLOAT_EQ(a->time().realDeltaTime(), 1.f / 20.f);
}

// The platform may end the process right after telling it: the progress is saved then.
TEST(AppLifecycle, TerminateSavesThePreferencesAndQuits) {
    TempDir dir;
    TestWorld w(dir.file("prefs.json"));
    w->prefs().setInt("unlockedLevel", 3);
    w->terminate();
    EXPECT_TRUE(w->quitRequested());
    EXPECT_NE(readFile(dir.file("prefs.json")).find("\"unlockedLevel\": 3"), std::string::npos);
}
