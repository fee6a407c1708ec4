#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::TempDir;

namespace {

// The frame ("f=") and the game time ("t=") a log line carries.
struct Stamp {
    long frame = -1;
    double time = 0.0;
};
Stamp stampOf(const std::string& line) {
    Stamp s;
    std::sscanf(line.c_str(), "f=%ld t=%lf", &s.frame, &s.time);
    return s;
}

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

    // The win screen's figures are what happened up to the end of the match: its game time,
    // the nine zombies, the three waves, and the hits on living zombies over the shots fired
    // (at least three hits for each zombie; a body hit after its death is no hit).
    std::istringstream in(log);
    Stamp end;
    int shots = 0, enemyHits = 0;
    std::string figures;
    for (std::string line; std::getline(in, line);) {
        if (line.find("[ZombieSpawnController] All waves completed.") != std::string::npos) end = stampOf(line);
        if (end.frame < 0 && line.find("Tembak!") != std::string::npos) ++shots;
        if (end.frame < 0 && line.find("info Hit an enemy") != std::string::npos) ++enemyHits;
        if (auto at = line.find("[WinFigures] "); at != std::string::npos) figures = line.substr(at + 13);
    }
    ASSERT_GE(end.frame, 0);
    ASSERT_GT(shots, 0);
    const long whole = static_cast<long>(end.time);  // the level is the run's first scene
    const std::string time = std::to_string(whole / 60) + ":" + (whole % 60 < 10 ? "0" : "") + std::to_string(whole % 60);
    const std::string expected = "Time " + time + "   Kills 9   Waves 3/3   Accuracy ";
    ASSERT_EQ(figures.substr(0, expected.size()), expected) << figures;
    const int accuracy = std::stoi(figures.substr(expected.size()));
    EXPECT_GE(accuracy, 27 * 100 / shots);
    EXPECT_LE(accuracy, enemyHits * 100 / shots);
    EXPECT_EQ(figures.back(), '%');
}
