/*
 * Runs the shipped level scenes headless and judges their sound from what the recording backend
 * logged. Each test builds a fresh Level, steps its world frame by frame, then compares the play
 * records with the LevelSoundscape's own counters. Records pile up from the scene's load onwards,
 * so counts cover the whole run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"
#include "game/audio/LevelSoundscape.h"
#include "tests/support/TestWorld.h"

using lw::test::TestWorld;

namespace {

struct Level {
    TestWorld w;
    lw::LevelSoundscape* scape = nullptr;
    lw::RecordingAudioBackend* rec = nullptr;
    // A constructor can't use ASSERT, so a failed load may leave scape or rec null. Tests must
    // assert both before calling played() or stepsWhile().
    explicit Level(int n) {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(w->loadFirstScene("Scenes/Level0" + std::to_string(n)));
        scape = w->findFirst<lw::LevelSoundscape>();
        auto* audio = w->service<lw::AudioService>();
        rec = audio ? audio->recorder() : nullptr;
    }
    int played(const std::string& clip) const {
        int n = 0;
        for (const auto& r : rec->records()) n += r.clip == clip ? 1 : 0;
        return n;
    }
    // Steps taken in `seconds` with these keys held.
    int stepsWhile(std::initializer_list<lw::KeyCode> keys, float seconds) {
        for (auto k : keys) w.input().feedKey(k, true);
        const int before = scape->steps();
        w.step(static_cast<int>(seconds * 60.f));
        for (auto k : keys) w.input().feedKey(k, false);
        // Ten frames with the keys up let the player come to rest, so one measurement doesn't run
        // into the next. Steps taken in them still count.
        w.step(10);
        return scape->steps() - before;
    }
};

}  // namespace

// Each place has its own air, looping from the start.
TEST(LevelSoundscape, EveryLevelLoopsItsOwnAmbience) {
    const char* ambience[] = {"AmbienceStreet", "AmbienceYard", "AmbienceNight", "AmbienceCourtyard", "AmbienceFog"};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        Level lv(n);
        ASSERT_TRUE(lv.scape && lv.rec);
        lv.w.step(2);
        bool looping = false;
        // Name and loop flag must match on the same record: a single unlooped play of the ambience
        // is not enough.
        for (const auto& r : lv.rec->records()) looping = looping || (r.clip == ambience[n - 1] && r.loop);
        EXPECT_TRUE(looping);
    }
}

// Standing makes no steps; walking steps about twice a second; a sprint steps faster.
TEST(LevelSoundscape, FootstepsKeepPaceWithThePlayer) {
    Level lv(1);
    ASSERT_TRUE(lv.scape && lv.rec);
    lv.w.step(30);
    EXPECT_EQ(lv.stepsWhile({}, 1.f), 0);
    const int walk = lv.stepsWhile({lw::KeyCode::S}, 2.f);
    const int run = lv.stepsWhile({lw::KeyCode::W, lw::KeyCode::LeftShift}, 2.f);
    EXPECT_GE(walk, 2);
    EXPECT_LE(walk, 8);
    EXPECT_GT(run, walk);
    // One clip per counted step, over the whole run and not just the last walk.
    EXPECT_EQ(lv.played("Footstep"), lv.scape->steps());
}

// The win screen brings the sting, once, and the place's air stops for it.
TEST(LevelSoundscape, TheWinScreenPlaysTheStingOnce) {
    Level lv(2);
    ASSERT_TRUE(lv.scape && lv.rec);
    lv.w.step(2);
    EXPECT_EQ(lv.played("WinSting"), 0);
    lv.w->findByPath("LevelCanvas/WinScreen")->setActive(true);
    lv.w.step(3);
    EXPECT_EQ(lv.played("WinSting"), 1);
    EXPECT_TRUE(lv.scape->stingPlayed());
    // The screen stays up for another 30 frames, which would show a sting started again on each
    // frame.
    lv.w.step(30);
    EXPECT_EQ(lv.played("WinSting"), 1);
}
