#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/InputScript.h"
#include "app/SessionRecorder.h"
#include "engine/core/FileReader.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace {

// Steps are a table by frame: a run gives one step a frame, its last holds until the next
// run or step, and a run written after the lines of the frames it covers still counts. The
// held frames under an ad's card take their own steps, in order, and the step in force when
// none is written.
TEST(RecordedSteps, RunsHoldTheirLastStepAndHeldFramesTakeTheirOwn) {
    lw::InputScript s = lw::InputScript::parse("1 step 0.02\n"
                                               "4 key W down\n"
                                               "6 held_step 0.05\n"
                                               "6 held_step 0.06\n"
                                               "7 quit\n"
                                               "3 steps 0.01 0.011 0.012\n"
                                               "8 step 0.03\n",
                                               "s.txt");
    const float want[] = {0.02f, 0.02f, 0.01f, 0.011f, 0.012f, 0.012f, 0.012f, 0.03f, 0.03f};
    for (int64_t f = 1; f <= 5; ++f) EXPECT_EQ(s.stepFor(f), want[f - 1]) << "frame " << f;
    // Two held frames before frame 6, then a third that has no line of its own.
    EXPECT_EQ(s.heldStepFor(6), 0.05f);
    EXPECT_EQ(s.heldStepFor(6), 0.06f);
    EXPECT_EQ(s.heldStepFor(6), 0.012f);
    for (int64_t f = 6; f <= 9; ++f) EXPECT_EQ(s.stepFor(f), want[f - 1]) << "frame " << f;
    EXPECT_EQ(s.events().size(), 2u) << "steps are not events";
}

// A player's three hours in a window at 60 frames a second, the clock's step different every
// frame and the mouse moving in every one, as the recorder writes them: the file stays under
// the script reader's limit, and reads back with every step to the bit.
TEST(RecordedSteps, AThreeHourWindowSessionFitsTheScriptLimitAndReadsBack) {
    lw::test::TempDir dir;
    const std::string path = dir.file("three-hours.txt");
    constexpr int64_t kFrames = int64_t{3} * 3600 * 60;
    lw::WorldConfig cfg;
    cfg.headless = true;
    lw::World world(cfg);
    lw::InputScript::Header h;
    h.version = "0.21.0";
    std::string error;
    auto made = lw::SessionRecorder::open(world, path, h, error);
    ASSERT_TRUE(made) << error;
    lw::SessionRecorder& rec = world.addService(std::move(made));
    // The clock's steps about a 60th of a second, each a little off; a mouse that never rests.
    uint32_t noise = 12345;
    auto next = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        return noise >> 8;
    };
    float x = 640.f, y = 360.f;
    float step3 = 0.f, step1000 = 0.f;
    for (int64_t f = 1; f <= kFrames; ++f) {
        const float step = 1.f / 60.f + static_cast<float>(static_cast<int>(next() % 2001) - 1000) * 1e-7f;
        if (f == 3) step3 = step;
        if (f == 1000) step1000 = step;
        rec.noteStep(step);
        world.step(step);
        const float dx = static_cast<float>(static_cast<int>(next() % 41) - 20);
        const float dy = static_cast<float>(static_cast<int>(next() % 41) - 20);
        x = std::clamp(x + dx, 0.f, 1279.f);
        y = std::clamp(y - dy, 0.f, 719.f);
        rec.onMouseMotion({dx, dy});
        rec.onMousePosition({x, y});
        rec.onPhase(lw::FramePhase::InputLatch);
    }
    ASSERT_TRUE(rec.finish());
    const auto bytes = std::filesystem::file_size(path);
    RecordProperty("bytes", std::to_string(bytes));
    EXPECT_LT(bytes, lw::FileReader::kInputScriptLimit / 2) << "three hours is half the limit at most";
    EXPECT_GT(bytes, size_t{20} << 20) << "every frame's step and motion are there";

    lw::InputScript s = lw::InputScript::load(path);
    EXPECT_TRUE(s.quits());
    EXPECT_EQ(s.events().size(), static_cast<size_t>(kFrames) + 1) << "a motion a frame, and the quit";
    EXPECT_EQ(s.stepFor(3), step3);
    EXPECT_EQ(s.stepFor(1000), step1000);
}

}  // namespace
