#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::TempDir;

namespace {

int countLines(const std::string& out, const std::string& part) {
    std::istringstream in(out);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace

// The shipped first level played through the program with the mouse alone: every zombie of
// its three waves falls to bullets, the level is completed and the next one unlocked.
TEST(GunScenario, LevelOneIsClearedWithTheGunsAlone) {
    TempDir dir;
    auto r = lw::test::runLastwave({"--headless", "--level", "1", "--prefs", dir.file("prefs.json"),
                                    "--input",
                                    std::string(LW_FIXTURES_DIR) + "/scripts/Level01Guns.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string& log = r.out;
    EXPECT_NE(log.find("info [AK47] Tembak! Sisa Magazine: 29, Total: 120"), std::string::npos);
    EXPECT_NE(log.find("info AK47 ADS dipanggil"), std::string::npos);
    EXPECT_NE(log.find("info [AK47] Reload selesai -> Magazine: 30/30, Total: 90"),
              std::string::npos);
    EXPECT_NE(log.find("info [AK47] Tidak ada ammo cadangan!"),
              std::string::npos);  // dry, so the MP5
    EXPECT_NE(log.find("info [MP5] Tembak! Sisa Magazine: 29, Total: 150"), std::string::npos);
    // Three waves of three zombies with 100 health: at least three hits each with the AK47.
    EXPECT_GE(countLines(log, "info Hit an enemy"), 27);
    EXPECT_GT(countLines(log, "info Hit a wall"), 0);
    EXPECT_EQ(countLines(log, "Player Died"), 0);
    EXPECT_NE(log.find("info [ZombieSpawnController] All waves completed. Match ended."),
              std::string::npos);
    EXPECT_NE(log.find("info [GameManager] Unlock Level 2"), std::string::npos);
    EXPECT_NE(lw::test::readFile(dir.file("prefs.json")).find("2"), std::string::npos);
}
