#include <gtest/gtest.h>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::readFile;
using lw::test::runLastwave;
using lw::test::TempDir;

namespace {

struct Soak : ::testing::TestWithParam<int> {};

}  // namespace

// The bot plays each level once, headless, under whatever checks this build carries (the
// test build's address and undefined-behaviour sanitizers): a bounded stretch of play, the
// level to its end screen or the time up, and nothing reported.
TEST_P(Soak, TheBotPlaysTheLevelWithNothingReported) {
    TempDir dir;
    const int level = GetParam();
    auto r = runLastwave({"--headless", "--content", LW_CONTENT_DIR, "--prefs", dir.file("prefs.json"), "--log",
                          dir.file("log.txt"), "--level", std::to_string(level), "--seed", std::to_string(level),
                          "--autoplay", "--autoplay-clears", "1", "--seconds", "200"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    const std::string log = readFile(dir.file("log.txt"));
    EXPECT_EQ(log.find(" error "), std::string::npos) << log.substr(0, 4000);
    EXPECT_NE(log.find("Loading scene: Scenes/Level0" + std::to_string(level)), std::string::npos);
    // It fought: shots fired, zombies hit.
    EXPECT_NE(log.find("Hit an enemy"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Soak, ::testing::Values(1, 2, 3, 4, 5));
