#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Picture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using lw::test::Picture;
using lw::test::TempDir;

// The loading background, 0.08, 0.09, 0.11.
bool isBackground(const std::array<int, 3>& c) {
    return std::abs(c[0] - 20) <= 3 && std::abs(c[1] - 23) <= 3 && std::abs(c[2] - 28) <= 3;
}

// Share of a 16-pixel grid over the picture that is the loading background.
double backgroundShare(const Picture& p) {
    int all = 0, bg = 0;
    for (int y = 8; y < p.h; y += 16)
        for (int x = 8; x < p.w; x += 16) {
            ++all;
            bg += isBackground(p.at(x, y)) ? 1 : 0;
        }
    return all ? static_cast<double>(bg) / all : 0.0;
}

// Pixels of a rectangle (from the top left, ends excluded) for which `hit(x, y)` holds.
template <class Hit>
int countIn(int x0, int y0, int x1, int y1, Hit hit) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += hit(x, y) ? 1 : 0;
    return n;
}

// At 1280 x 720 the menus' loading indicator stands at the lower right: the spinner about
// (970, 563) from the top left, 48 pixels across, the label to its right.
int spinnerPixelsDiffering(const Picture& a, const Picture& b) {
    return countIn(930, 523, 1010, 603, [&](int x, int y) {
        auto p = a.at(x, y), q = b.at(x, y);
        return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90;
    });
}

int amberSpinnerPixels(const Picture& p) {
    return countIn(930, 523, 1010, 603, [&](int x, int y) {
        auto c = p.at(x, y);
        return c[0] > 200 && c[1] > 140 && c[1] < 230 && c[2] < 120;
    });
}

int labelPixels(const Picture& p) {
    return countIn(1010, 545, 1170, 582, [&](int x, int y) {
        auto c = p.at(x, y);
        return c[0] > 200 && c[1] > 200 && c[2] > 190;
    });
}

// From the level select into level 1 in a window: the frames between the click and the
// level's first frame show the loading indicator alone, turning, and that first frame
// shows the level whole.
TEST(LoadingCard, ALevelLoadShowsTheSpinnerTurningOverSeveralFramesThenTheWholeLevel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    TempDir dir;
    lw::test::writeFile(dir.file("prefs.json"), R"({"unlockedLevel": 1})");
    lw::test::writeFile(dir.file("script.txt"), "10 click Canvas/MainMenu/Play\n"
                                                "40 loadshots " + dir.file("load-") + "\n"
                                                "40 screenshot " + dir.file("select.png") + "\n"
                                                "40 click Canvas/LevelSelect/Levels/Level1\n"
                                                "41 screenshot " + dir.file("first.png") + "\n"
                                                "42 quit\n");
    auto r = lw::test::runLastwaveWindowed({"--prefs", dir.file("prefs.json"), "--input", dir.file("script.txt"), "--dt",
                                            "0.0333333", "--seed", "1", "--log", dir.file("log.txt")});
    if (lw::test::noWindow(r)) GTEST_SKIP() << "no window: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<Picture> frames;
    while (fs::exists(dir.file("load-" + std::to_string(frames.size() + 1) + ".png")))
        frames.push_back(Picture::load(dir.file("load-" + std::to_string(frames.size() + 1) + ".png")));
    ASSERT_GE(frames.size(), 2u) << "the load was presented in fewer than two frames";
    for (size_t i = 0; i < frames.size(); ++i) {
        const Picture& f = frames[i];
        ASSERT_EQ(f.w, 1280) << "loading frame " << i + 1;
        // Bare: neither the level select nor the half-made level shows through.
        EXPECT_GT(backgroundShare(f), 0.95) << "loading frame " << i + 1;
        EXPECT_GT(amberSpinnerPixels(f), 150) << "loading frame " << i + 1;
        EXPECT_GT(labelPixels(f), 150) << "loading frame " << i + 1 << ": no \"Loading…\"";
    }
    // Turned by the real time the load takes, so the last frame's spinner stands elsewhere.
    EXPECT_GT(spinnerPixelsDiffering(frames.front(), frames.back()), 40);

    // The level's first game frame is the level, complete: its world and its HUD.
    Picture first = Picture::load(dir.file("first.png")), select = Picture::load(dir.file("select.png"));
    ASSERT_EQ(first.w, 1280);
    EXPECT_LT(backgroundShare(first), 0.02);
    EXPECT_LT(amberSpinnerPixels(first), 150);
    int grass = 0, differsFromSelect = 0;
    for (int y = 620; y < 720; y += 4)
        for (int x = 0; x < 400; x += 4) {
            auto c = first.at(x, y);
            if (c[1] > c[0] + 10 && c[1] > c[2] + 10) ++grass;
        }
    for (int y = 8; y < 720; y += 16)
        for (int x = 8; x < 1280; x += 16) {
            auto a = first.at(x, y), b = select.at(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++differsFromSelect;
        }
    EXPECT_GT(grass, 200) << "no ground drawn in the level's first frame";
    EXPECT_GT(differsFromSelect, 1800) << "the level's first frame still looks like the level select";
    // The script waited through the loading frames: its frame 41 is the level's first.
    const std::string log = lw::test::readFile(dir.file("log.txt"));
    EXPECT_NE(log.find("f=40 t=1.300 info [GameManager] Loading scene: Scenes/Level01"), std::string::npos) << log;
}

// Lines only a window writes (its GL version, a missing sound card).
std::string gameLines(const std::string& log) {
    std::stringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("[Renderer]") == std::string::npos && line.find("[Audio]") == std::string::npos) out += line + "\n";
    return out;
}

// The loading frames are the window's alone: the bot through the menus into a level in a
// window plays the very game a headless run plays, line for line and to the bit.
TEST(LoadingCard, AWindowWithItsLoadingFramesPlaysTheHeadlessGameExactly) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    TempDir dir;
    lw::test::writeFile(dir.file("prefs.json"), R"({"unlockedLevel": 1})");
    const std::vector<std::string> args{"--frames", "110", "--dt", "0.0333333", "--seed", "3", "--autoplay"};
    auto run = [&](const std::string& name, bool window) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--prefs", dir.file("prefs.json"), "--log", dir.file(name + ".log"), "--poses", dir.file(name + ".poses")});
        if (!window) a.insert(a.begin(), "--headless");
        return window ? lw::test::runLastwaveWindowed(a) : lw::test::runLastwave(a);
    };
    auto w = run("window", true);
    if (lw::test::noWindow(w)) GTEST_SKIP() << "no window: " << w.err;
    ASSERT_EQ(w.exitCode, 0) << w.err;
    auto h = run("headless", false);
    ASSERT_EQ(h.exitCode, 0) << h.err;
    const std::string windowLog = lw::test::readFile(dir.file("window.log"));
    // It did get into a level (so a level load's frames were in it).
    ASSERT_NE(windowLog.find("[GameManager] Loading scene: Scenes/Level01"), std::string::npos) << windowLog;
    EXPECT_EQ(gameLines(windowLog), gameLines(lw::test::readFile(dir.file("headless.log"))));
    const std::string poses = lw::test::readFile(dir.file("window.poses"));
    EXPECT_FALSE(poses.empty());
    EXPECT_EQ(poses, lw::test::readFile(dir.file("headless.poses")));
}

}  // namespace
