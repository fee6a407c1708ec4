#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

std::string savedFile(int level) { return "{\n  \"unlockedLevel\": " + std::to_string(level) + "\n}\n"; }

// The game is killed (SIGKILL: no handler, no flush) while it saves its progress over and
// over, at a different moment of the save each time: the file it leaves is always the old
// progress or the new one, byte for byte, never a mix, a cut-off file or none.
TEST(SaveKill, AKillDuringASaveLeavesTheOldOrTheNewFileByteForByte) {
    constexpr int kKills = 200;
    const auto budget = std::chrono::seconds(240);
    lw::test::TempDir dir;
    const std::string prefs = dir.file("saves/prefs.json");
    fs::create_directories(dir.file("saves"));
    // Two saves a frame: progress reset to level 1, then level 1 completed (2).
    std::string script;
    for (int f = 1; f <= 5000; ++f)
        script += std::to_string(f) + " call GameManager GameManager ResetProgress\n" + std::to_string(f) +
                  " call GameManager GameManager CompleteLevel\n";
    script += "5001 quit\n";
    lw::test::writeFile(dir.file("saves.txt"), script);
    lw::test::writeFile(prefs, savedFile(1));
    const std::vector<std::string> args{"--headless", "--content", std::string(LW_FIXTURES_DIR) + "/levels",
                                        "--prefs",    prefs,       "--input", dir.file("saves.txt")};

    std::mt19937 rng(12);
    std::uniform_int_distribution<int> eventsBeforeKill(1, 150);
    int kills = 0, midSave = 0, sawLevel[3] = {0, 0, 0};
    const auto start = std::chrono::steady_clock::now();
    while (kills < kKills && std::chrono::steady_clock::now() - start < budget) {
        // Every step of a save shows in the folder (the temporary file made, written, closed,
        // renamed over the old one): the kill follows the n-th of them at once.
        int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, dir.file("saves").c_str(),
                                    IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO),
                  0);
        int pid = lw::test::startLastwave(args, dir.file("out.txt"), dir.file("err.txt"));
        ASSERT_GT(pid, 0);
        int wanted = eventsBeforeKill(rng), seen = 0;
        alignas(inotify_event) char buf[4096];
        while (seen < wanted) {
            pollfd p{watch, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) break;
            ssize_t n = read(watch, buf, sizeof buf);
            for (ssize_t off = 0; n > 0 && off < n && seen < wanted;) {
                auto* e = reinterpret_cast<inotify_event*>(buf + off);
                ++seen;
                off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        kill(pid, SIGKILL);
        int status = lw::test::waitForExit(pid);
        close(watch);
        ASSERT_EQ(seen, wanted) << "the game stopped saving; exit " << status << "\n" << lw::test::readFile(dir.file("err.txt"));
        ASSERT_EQ(status, 128 + SIGKILL) << lw::test::readFile(dir.file("err.txt"));
        ++kills;
        if (fs::exists(prefs + ".tmp")) ++midSave;
        ASSERT_TRUE(fs::is_regular_file(prefs)) << "no preferences file after kill " << kills;
        const std::string text = lw::test::readFile(prefs);
        if (text == savedFile(1)) ++sawLevel[1];
        else if (text == savedFile(2)) ++sawLevel[2];
        else FAIL() << "after kill " << kills << " the file holds:\n" << text;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d kills in %.1f s: %d during a save (temporary file left), file at level 1: %d, at level 2: %d\n",
                kills, seconds, midSave, sawLevel[1], sawLevel[2]);
    EXPECT_EQ(kills, kKills) << "the time budget ran out";
    // Both values turn up: the kills did land on both sides of the rename.
    EXPECT_GT(sawLevel[1], 0);
    EXPECT_GT(sawLevel[2], 0);
}

}  // namespace
