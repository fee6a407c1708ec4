// The revive through the program, headless, on the shipped first level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::readFile;
using lw::test::TempDir;
using lw::test::writeFile;

namespace {

struct Entry {
    long frame = 0;
    double time = 0.0;
    std::string level;
    std::string message;
};

std::vector<Entry> entries(const std::string& out) {
    std::vector<Entry> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        Entry e;
        char level[16] = {};
        int used = 0;
        if (std::sscanf(l.c_str(), "f=%ld t=%lf %15s %n", &e.frame, &e.time, level, &used) < 3) continue;
        e.level = level;
        e.message = l.substr(static_cast<size_t>(used));
        v.push_back(e);
    }
    return v;
}

std::optional<Entry> first(const std::vector<Entry>& log, const std::string& message, long from = 0) {
    for (const Entry& e : log)
        if (e.frame >= from && e.message == message) return e;
    return std::nullopt;
}

int count(const std::vector<Entry>& log, const std::string& message) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Entry& e) { return e.message == message; }));
}

struct Pose {
    double x, y, z;
};

// The --poses file: "path x y z qx qy qz qw", floats in hex.
std::multimap<std::string, Pose> poses(const std::string& file) {
    std::multimap<std::string, Pose> out;
    std::istringstream in(readFile(file));
    for (std::string l; std::getline(in, l);) {
        std::istringstream f(l);
        std::string path, x, y, z;
        f >> path >> x >> y >> z;
        out.insert({path, {std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr), std::strtod(z.c_str(), nullptr)}});
    }
    return out;
}

double flat(Pose a, Pose b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Presses on the game-over screen's revive button every half second over a stretch of the
// run; while the screen is hidden a press goes nowhere.
std::string revivePresses(int from, int to) {
    std::string s;
    for (int f = from; f < to; f += 30) s += std::to_string(f) + " click LevelCanvas/GameOverScreen/Revive\n";
    return s;
}

struct ReviveScenario : ::testing::Test {
    TempDir dir;
    std::string script(const std::string& text) {
        const std::string p = dir.file("script.txt");
        writeFile(p, text);
        return p;
    }
    lw::test::ProgramResult run(std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--level", "1", "--prefs", dir.file("prefs.json")};
        args.insert(args.end(), extra.begin(), extra.end());
        return lw::test::runLastwave(args);
    }
};

}  // namespace

// Nobody at the controls: the zombies kill the player; the revive button shows the rewarded
// ad (the world stands still under it), and the frame after the reward the player stands at
// the level's revive point with half its health, the zombies around thrown back, and no swing
// hurts it for the protection's 2.5 s.
TEST_F(ReviveScenario, TheZombiesKillThePlayerAndTheReviveAdBringsItBackAtTheRevivePoint) {
    const std::string presses = script(revivePresses(900, 2400));
    auto r = run({"--seconds", "40", "--input", presses});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto log = entries(r.out);
    auto died = first(log, "Player Died");
    ASSERT_TRUE(died) << r.out;
    auto reward = first(log, "[Ads] User watched rewarded (revive).", died->frame);
    ASSERT_TRUE(reward) << r.out;
    auto healed = first(log, "[Player] Healed 50, HP sekarang 50/100", died->frame);
    auto at = first(log, "[Player] Revived at SafeRevivePoint", died->frame);
    auto done = first(log, "[Player] ReviveFromAd() selesai, posisi: (0.00, 0.00, -13.00)", died->frame);
    ASSERT_TRUE(healed && at && done) << r.out;
    EXPECT_EQ(done->frame, reward->frame + 1) << "one frame after the reward";
    EXPECT_EQ(healed->frame, done->frame);
    // No hit lands during the protection; the zombies come back for the player after it.
    for (const Entry& e : log)
        if (e.message == "Player Hit" && e.frame > done->frame) {
            EXPECT_GE(e.time - done->time, 2.5) << e.frame;
        }
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const Entry& e) {
        return e.message == "Player Hit" && e.frame > done->frame;
    })) << "play goes on after the revive";

    // Where everyone stood at the end of the frame before the revive and of the revive's own.
    const std::string before = dir.file("before.txt"), after = dir.file("after.txt");
    ASSERT_EQ(run({"--frames", std::to_string(done->frame - 1), "--input", presses, "--poses", before}).exitCode, 0);
    ASSERT_EQ(run({"--frames", std::to_string(done->frame), "--input", presses, "--poses", after}).exitCode, 0);
    const auto p0 = poses(before), p1 = poses(after);
    const Pose point = p1.find("SafeRevivePoint")->second;
    const Pose player = p1.find("Player")->second;
    EXPECT_NEAR(flat(player, point), 0.0, 1e-4);
    int near = 0;
    auto z0 = p0.equal_range("Zombie");
    auto z1 = p1.equal_range("Zombie");
    ASSERT_EQ(std::distance(z0.first, z0.second), std::distance(z1.first, z1.second));
    for (auto a = z0.first, b = z1.first; a != z0.second; ++a, ++b) {
        const double was = flat(a->second, point), now = flat(b->second, point);
        if (was > 4.0) continue;
        ++near;
        EXPECT_GT(now, was + 2.0) << "thrown back from " << was << " m";
    }
    EXPECT_GE(near, 1) << "the zombies that killed the player stand around it";
}

// The revive when the last wave is down: the guns clear the level, the player falls in the
// last cooldown, is revived by the ad, and the match ends as it would have.
TEST_F(ReviveScenario, AfterTheRevivePlayGoesOnToTheLevelsEnd) {
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(readFile(std::string(LW_FIXTURES_DIR) + "/scripts/Level01Guns.txt"));
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') lines.push_back({std::stoi(l), l});
    lines.push_back({2700, "2700 call Player Player TakeDamage 1000"});
    std::istringstream extra(revivePresses(2770, 3000));
    for (std::string l; std::getline(extra, l);) lines.push_back({std::stoi(l), l});
    std::stable_sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::string text;
    for (auto& [f, l] : lines) text += l + "\n";
    auto r = run({"--input", script(text)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto log = entries(r.out);
    auto died = first(log, "Player Died");
    ASSERT_TRUE(died);
    EXPECT_EQ(died->frame, 2700);
    auto revived = first(log, "[Player] Revived at SafeRevivePoint", died->frame);
    auto ended = first(log, "[ZombieSpawnController] All waves completed. Match ended.");
    ASSERT_TRUE(revived && ended) << r.out;
    EXPECT_GT(ended->frame, revived->frame);
    EXPECT_TRUE(first(log, "[GameManager] Unlock Level 2"));
}

// Ads that fail to load: every press says the revive ad is not ready and asks for another,
// which fails too; the player stays dead on the game-over screen.
TEST_F(ReviveScenario, WithAdsFailingToLoadThePressesOnlySayNotReady) {
    auto r = run({"--seconds", "40", "--ads", "fill=false", "--input", script(revivePresses(900, 2400))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto log = entries(r.out);
    auto died = first(log, "Player Died");
    ASSERT_TRUE(died);
    const int notReady = count(log, "[Ads] Rewarded (revive) not ready!");
    EXPECT_GE(notReady, 10);
    // The first load at start-up, and one more for every press.
    EXPECT_EQ(count(log, "[Ads] Rewarded(Revive) load fail: No fill."), notReady + 1);
    EXPECT_EQ(count(log, "[Ads] Interstitial load fail: No fill."), 1);
    EXPECT_EQ(count(log, "[Ads] User watched rewarded (revive)."), 0);
    EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const Entry& e) { return e.message.starts_with("[Player] Revived"); }));
    EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const Entry& e) { return e.message.starts_with("[Player] ReviveFromAd"); }));
    EXPECT_EQ(count(log, "Player Died"), 1);
    EXPECT_EQ(count(log, "[Ads] Interstitial skipped."), 2) << "both attempts at the death find none";
    for (const Entry& e : log)
        if (e.message == "[Ads] Rewarded (revive) not ready!") {
            EXPECT_EQ(e.level, "warning");
        }

    // A setting the network does not have stops the run before it starts.
    auto bad = run({"--frames", "5", "--ads", "fill=sometimes"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--ads: fill: expected true or false, got \"sometimes\""), std::string::npos) << bad.err;
}
