#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

namespace {

struct Soak {
    std::string name;
    int level;
    bool mobile;
    uint32_t seed;  // of the random play
};

// Ten minutes of game time a run; LW_SOAK_MINUTES sets another length for a long soak by hand.
int soakMinutes() {
    const char* m = std::getenv("LW_SOAK_MINUTES");
    int n = m ? std::atoi(m) : 0;
    return n > 0 ? n : 10;
}
const int kMinutes = soakMinutes();
const int kFrames = kMinutes * 60 * 60;
constexpr int kRetryFrames = 20 * 60;

// A player with no plan: keys, buttons and the mouse at random, a pad stick now and then,
// fingers on the touch controls when the game plays on a phone, random taps on whatever is on
// the screen; and every 20 seconds the level starts again, since a player who plays like this
// does not live long and a dead one exercises little.
std::string randomPlay(uint32_t seed, bool mobile) {
    std::mt19937 rng(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::vector<std::string> keys = {"W", "A", "S", "D", "Space", "LeftShift", "R", "G", "Alpha1", "Alpha2", "F"};
    std::vector<bool> held(keys.size(), false);
    bool mouse[2] = {false, false};
    struct Finger {
        bool down = false;
        int x = 0, y = 0;
    } fingers[3];
    std::ostringstream out;
    for (int f = 1; f <= kFrames; ++f) {
        if (chance(0.03)) {
            size_t k = static_cast<size_t>(between(0, static_cast<int>(keys.size()) - 1));
            out << f << " key " << keys[k] << (held[k] ? " up\n" : " down\n");
            held[k] = !held[k];
        }
        if (chance(0.02)) {
            int b = chance(0.7) ? 0 : 1;
            out << f << " mouse " << (b ? "right" : "left") << (mouse[b] ? " up\n" : " down\n");
            mouse[b] = !mouse[b];
        }
        if (chance(0.3)) out << f << " mouse_move " << between(-40, 40) << " " << between(-15, 15) << "\n";
        if (chance(0.005)) out << f << " pad axis " << (chance(0.5) ? "LeftY" : "RightX") << " " << between(-10, 10) / 10.0 << "\n";
        if (mobile) {
            // Finger 1 on the move stick (bottom left), 2 looking (right half), 3 tapping.
            for (int i = 0; i < 3; ++i) {
                Finger& fg = fingers[i];
                if (!fg.down && chance(i == 2 ? 0.01 : 0.02)) {
                    fg = {true, i == 0 ? between(100, 400) : i == 1 ? between(700, 1200) : between(0, 1279),
                          i == 0 ? between(80, 300) : between(100, 650)};
                    out << f << " touch " << i + 1 << " down " << fg.x << " " << fg.y << "\n";
                } else if (fg.down && chance(i == 2 ? 0.5 : 0.03)) {
                    fg.down = false;
                    out << f << " touch " << i + 1 << " up " << fg.x << " " << fg.y << "\n";
                } else if (fg.down && i < 2 && chance(0.5)) {
                    fg.x = std::clamp(fg.x + between(-25, 25), 0, 1279);
                    fg.y = std::clamp(fg.y + between(-25, 25), 0, 719);
                    out << f << " touch " << i + 1 << " move " << fg.x << " " << fg.y << "\n";
                }
            }
        }
        if (f % kRetryFrames == 0) out << f << " call GameManager GameManager RetryLevel\n";
    }
    return out.str();
}

long residentMegabytes(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
    return -1;
}

void PrintTo(const Soak& s, std::ostream* os) { *os << s.name; }

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

class SoakRun : public ::testing::TestWithParam<Soak> {};

// Each level played for ten minutes of game time under the sanitizers (with random play, in
// the phone's touch mode for levels 2 and 4): the
// program ends cleanly, nothing is reported (no sanitizer, no leak, no error in the log), and
// memory stays flat: the peak resident size of the second half of the run is no higher than
// that of the first. The sanitizer's quarantine of freed memory is kept small for the run, or
// its filling up would look like growth.
TEST_P(SoakRun, MinutesOfRandomPlayReportNothingAndKeepMemoryFlat) {
    const Soak& s = GetParam();
    lw::test::TempDir dir;
    lw::test::writeFile(dir.file("play.txt"), randomPlay(s.seed, s.mobile));
    std::vector<std::string> args{"--headless", "--prefs", dir.file("prefs.json"), "--input", dir.file("play.txt"),
                                  "--seconds",  std::to_string(kMinutes * 60), "--log", dir.file("run.log"),
                                  "--seed",     "7",     "--level",   std::to_string(s.level)};
    if (s.mobile) args.push_back("--mobile");

    const char* was = std::getenv("ASAN_OPTIONS");
    const std::string asan = was ? was : "";
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "quarantine_size_mb=16").c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    int pid = lw::test::startLastwave(args, dir.file("out.txt"), dir.file("err.txt"));
    if (was) setenv("ASAN_OPTIONS", asan.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    ASSERT_GT(pid, 0);

    // Resident size every 50 ms, until the program has ended (a bounded wait: a hang fails).
    std::vector<std::pair<double, long>> samples;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (t > 60.0 * kMinutes) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "still running after " << kMinutes << " minutes of real time";
        }
        if (long mb = residentMegabytes(pid); mb > 0) samples.emplace_back(t, mb);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string err = lw::test::readFile(dir.file("err.txt"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    const std::string log = lw::test::readFile(dir.file("run.log"));
    EXPECT_EQ(log.find(" error "), std::string::npos) << log;
    // The play went on to the end: a random tap may have left the level (through its end
    // screens) for good, or quit the game from the main menu, which ends the run there. Every
    // retry of the script up to the end happened; a random tap on a game-over screen's Retry
    // adds one of its own.
    int lastFrame = kFrames;
    if (size_t q = log.find(" info Game is quitting"); q != std::string::npos) {
        const size_t lineStart = log.rfind('\n', q);
        lastFrame = std::atoi(log.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1) + 2);
    }
    EXPECT_EQ(count(log, "[GameManager] Retrying Level " + std::to_string(s.level)) -
                  count(log, "[UI] Retry clicked"),
              lastFrame / kRetryFrames)
        << log;

    ASSERT_GE(samples.size(), 20u) << "too short a run to measure";
    // The first tenth is the start (content, first scene) and counts for neither half.
    const double from = wall * 0.1, middle = wall * 0.55;
    long first = 0, second = 0;
    for (auto& [t, mb] : samples) {
        if (t < from) continue;
        (t < middle ? first : second) = std::max(t < middle ? first : second, mb);
    }
    std::printf("%s: %d min of game time in %.1f s, %zu samples, peak resident %ld MB in the first half, %ld MB in "
                "the second\n",
                s.name.c_str(), kMinutes, wall, samples.size(), first, second);
    EXPECT_LE(second, first + std::max(8L, first / 20)) << "memory grows over the run";
}

INSTANTIATE_TEST_SUITE_P(
    EveryLevel, SoakRun,
    ::testing::Values(Soak{"Level1", 1, false, 1}, Soak{"Level2", 2, true, 2}, Soak{"Level3", 3, false, 3},
                      Soak{"Level4", 4, true, 4}, Soak{"Level5", 5, false, 5}),
    [](const ::testing::TestParamInfo<Soak>& i) { return i.param.name; });

}  // namespace
