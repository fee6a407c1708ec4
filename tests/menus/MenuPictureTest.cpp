/*
 * Runs the game's menus and level canvas in a real window and checks the screenshots by colour.
 * The Pictures fixture builds a small content directory, shoot() runs the program on one scene
 * with a script that takes a screenshot and quits, and colourAt() reads that picture at a point
 * given in canvas units. The last test leaves the fixture aside, clicks through the shipped
 * content in a single run and compares its three pictures by statistics. Without a display or a
 * window the tests skip rather than fail.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Picture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::test::readFile;
using lw::test::TempDir;
using lw::test::writeFile;

namespace {

namespace fs = std::filesystem;

using lw::test::Picture;
Picture load(const std::string& path) { return Picture::load(path); }

// The game's menus and level canvas in a window, on a copy of the content in which the
// level is only its canvas with the win screen already up over a black fade.
struct Pictures : ::testing::Test {
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string content = dir.file("content");

    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so shoot() is not reached without
        // a display.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
        const std::string real = LW_CONTENT_DIR;
        // fs::copy does not create missing parent directories, so both must exist before the files
        // are copied.
        fs::create_directories(content + "/scenes");
        fs::create_directories(content + "/templates/ui");
        fs::copy(real + "/scenes/MainMenu.json", content + "/scenes/MainMenu.json");
        fs::copy(real + "/scenes/LevelSelect.json", content + "/scenes/LevelSelect.json");
        json canvas = json::parse(readFile(real + "/templates/ui/LevelCanvas.json"));
        // Taken by reference, so the changes land in canvas itself and reach the file written
        // below.
        for (auto& child : canvas["children"]) {
            if (child["name"] == "WinScreen") child["active"] = true;
            if (child["name"] == "FadeImage") {
                child["active"] = true;
                for (auto& c : child["components"])
                    if (c["type"] == "Image") c["color"] = {0, 0, 0, 1};
            }
        }
        writeFile(content + "/templates/ui/LevelCanvas.json", canvas.dump());
        writeFile(content + "/scenes/Scenes/Level01.json", R"({"objects": [{"template": "LevelCanvas"}]})");
        writeFile(content + "/settings.json", R"({"buildList": ["MainMenu", "LevelSelect", "Scenes/Level01"]})");
        lw::test::copyFonts(content);
        lw::test::writeContentIndex(content);
        // With 3 as the highest unlocked level, level 1 is open and level 5 locked, which the test
        // of the dimmed levels relies on.
        writeFile(dir.file("prefs.json"), R"({"unlockedLevel": 3})");
    }

    // Runs the window on `scene` and returns its picture at frame 3.
    Picture shoot(const std::string& scene) {
        std::string shot = dir.file("shot.png");
        writeFile(dir.file("script.txt"), "3 screenshot " + shot + "\n4 quit\n");
        auto r = lw::test::runLastwaveWindowed({"--content", content, "--prefs", dir.file("prefs.json"), "--scene", scene,
                                                "--input", dir.file("script.txt")});
        // An empty picture stands for "no window"; the tests look at px.empty() and skip. A bad
        // exit code is only an EXPECT, so the picture is still loaded after it.
        if (lw::test::noWindow(r)) return {};
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return load(shot);
    }

    // Screen pixel of a canvas point (origin at the centre, y up) on the 1280 x 720 window.
    static std::array<int, 2> px(float x, float y) {
        // Geometric mean of the width and height ratios to 1920 x 1080. Both are 2/3 here, so s is
        // 2/3 and canvas point (-150, -60) lands at about pixel (540, 400). y is subtracted
        // because picture rows count downwards.
        const float s = std::sqrt(1280.f / 1920.f * 720.f / 1080.f);
        return {static_cast<int>(640 + x * s), static_cast<int>(360 - y * s)};
    }
    static std::array<int, 3> colourAt(const Picture& p, float x, float y) {
        auto [sx, sy] = px(x, y);
        return p.at(sx, sy);
    }
};

void expectNear(std::array<int, 3> got, std::array<int, 3> want, int tolerance, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)], tolerance) << what;
}

}  // namespace

TEST_F(Pictures, MainMenuPlayButtonIsTheRedOne) {
    Picture p = shoot("MainMenu");
    if (p.px.empty()) GTEST_SKIP() << "no display for a window";
    // px() has the 1280 x 720 window built in, so at another size the sampled points would miss
    // their targets.
    ASSERT_EQ(p.w, 1280);
    expectNear(colourAt(p, -150, -60), {219, 56, 43}, 6, "Play, between its icon and its label");
    auto quit = colourAt(p, -150, -235);
    expectNear(quit, {54, 59, 71}, 6, "Quit, the quiet grey");
    // The title is drawn in light text across the top half.
    int light = 0;
    // 300 samples along one row, about 2.7 pixels apart. The threshold asks for more than 40 light
    // ones, since the gaps in and between letters show the background.
    for (float x = -600; x < 600; x += 4)
        if (auto c = colourAt(p, x, 280); c[0] > 200 && c[1] > 200) ++light;
    EXPECT_GT(light, 40);
}

TEST_F(Pictures, LockedLevelsAreDimmedAndCarryTheirPadlock) {
    Picture p = shoot("LevelSelect");
    if (p.px.empty()) GTEST_SKIP() << "no display for a window";
    // The same spot on two cards, left of each card's centre: canvas x -770 is about pixel 126 and
    // x 550 about pixel 1006, both at row 280.
    auto open = colourAt(p, -660 - 110, 120);
    auto locked = colourAt(p, 660 - 110, 120);
    expectNear(open, {219, 56, 43}, 6, "level 1, open");
    // Integer arithmetic: an open red of 219 gives a limit of 219 * 6 / 10 = 131.
    EXPECT_LT(locked[0], open[0] * 6 / 10) << "level 5 is dimmed";
    // The badge on the locked card's corner, and none on the open one.
    auto badge = colourAt(p, 660 + 145 - 46 + 36, 165 - 46);
    auto noBadge = colourAt(p, -660 + 145 - 46 + 36, 165 - 46);
    EXPECT_LT(badge[0], locked[0]) << "darker than the card under it";
    EXPECT_GT(noBadge[0], 200);
}

TEST_F(Pictures, WinScreenIsDrawnOverTheBlackFade) {
    Picture p = shoot("Scenes/Level01");
    if (p.px.empty()) GTEST_SKIP() << "no display for a window";
    // A raw pixel in the window's corner, not a canvas point, so it lies well away from the card
    // and its buttons.
    expectNear(p.at(10, 10), {0, 0, 0}, 1, "the fade covers the screen");
    expectNear(colourAt(p, 366, -100), {219, 56, 43}, 6, "the Next button");
    expectNear(colourAt(p, -366, -100), {54, 59, 71}, 6, "the Retry button");
    expectNear(colourAt(p, -500, -280), {25, 27, 35}, 4, "the card");
}

// One run of the shipped game in a window, the way a player goes in: the main menu, Play,
// the level select, level 1. Each picture must show something, and each screen its own.
TEST(PlayThroughPictures, MenuLevelSelectAndLevelAreEachDrawn) {
    // This test does not use the fixture, so it needs its own check for a display.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    TempDir dir;
    const std::string menu = dir.file("menu.png"), select = dir.file("select.png"), level = dir.file("level.png");
    // One script drives the whole walk: each click comes five frames after a screenshot, and the
    // next screenshot waits 25 frames for the level select and 45 for the level. No prefs file is
    // written beforehand, which makes this a first launch.
    writeFile(dir.file("script.txt"), "10 screenshot " + menu + "\n15 click Canvas/MainMenu/Play\n"
                                      "40 screenshot " + select + "\n45 click Canvas/LevelSelect/Levels/Level1\n"
                                      "90 screenshot " + level + "\n95 quit\n");
    auto r = lw::test::runLastwaveWindowed({"--content", LW_CONTENT_DIR, "--prefs", dir.file("prefs.json"), "--input",
                                            dir.file("script.txt")});
    if (lw::test::noWindow(r)) GTEST_SKIP() << "no window";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("[GameManager] Loading scene: Scenes/Level01"), std::string::npos) << r.out;

    Picture a = load(menu), b = load(select), c = load(level);
    ASSERT_FALSE(a.px.empty());
    ASSERT_FALSE(b.px.empty());
    ASSERT_FALSE(c.px.empty());
    auto spread = [](const Picture& p) {  // standard deviation of the grey level
        double sum = 0, sq = 0, n = 0;
        // Pixels take four bytes, so the step of 28 reads every seventh one; i + 3 keeps the last
        // read inside the buffer.
        for (size_t i = 0; i + 3 < p.px.size(); i += 4 * 7) {
            double g = (p.px[i] + p.px[i + 1] + p.px[i + 2]) / 3.0;
            sum += g;
            sq += g * g;
            ++n;
        }
        // Root of the mean square minus the squared mean. One flat colour gives 0; half black and
        // half white gives 127.5.
        return std::sqrt(sq / n - (sum / n) * (sum / n));
    };
    auto difference = [](const Picture& p, const Picture& q) {  // mean absolute difference
        double d = 0, n = 0;
        // Every fifth pixel, up to the end of the shorter buffer. n counts channels, so a
        // difference of 30 in red alone gives a mean of 10.
        for (size_t i = 0; i < p.px.size() && i < q.px.size(); i += 4 * 5) {
            for (int k = 0; k < 3; ++k) d += std::abs(int(p.px[i + k]) - int(q.px[i + k]));
            n += 3;
        }
        return d / n;
    };
    for (const Picture* p : {&a, &b, &c}) EXPECT_GT(spread(*p), 12.0) << "not a blank screen";
    EXPECT_GT(difference(a, c), 20.0) << "the level looks nothing like the menu";
    EXPECT_GT(difference(a, b), 5.0) << "the level select is its own screen";
    // First launch: level 1 open, level 2 locked, and they look different.
    const float s = std::sqrt(1280.f / 1920.f * 720.f / 1080.f);
    // The same mapping as Pictures::px(), for the same window size; the two have to change
    // together.
    auto at = [&](const Picture& p, float x, float y) {
        return p.at(static_cast<int>(640 + x * s), static_cast<int>(360 - y * s));
    };
    auto open = at(b, -660 - 110, 120), locked = at(b, -330 - 110, 120);
    int diff = 0;
    // Summed over three channels, so the limit of 90 means an average difference of more than 30
    // per channel.
    for (int k = 0; k < 3; ++k) diff += std::abs(open[static_cast<size_t>(k)] - locked[static_cast<size_t>(k)]);
    EXPECT_GT(diff, 90) << "an open and a locked level button differ";
}
