#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "engine/render/ScreenCapture.h"
#include "game/util/HighResScreenshot.h"
#include "tests/support/Picture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

using lw::test::Picture;
Picture load(const std::string& path) { return Picture::load(path); }

// Runs the demo scene in a window, from a copy of its folder with the game's fonts in it;
// skips when there is no display to open one on.
lw::test::ProgramResult runWindowed(const lw::test::TempDir& dir, const std::string& script) {
    lw::test::writeFile(dir.file("script.txt"), script);
    fs::copy(std::string(LW_FIXTURES_DIR) + "/render", dir.file("demo"), fs::copy_options::recursive);
    lw::test::copyFonts(dir.file("demo"));
    return lw::test::runLastwaveWindowed({"--content", dir.file("demo"), "--input", dir.file("script.txt")});
}

#define SKIP_WITHOUT_DISPLAY(result)                                                        \
    do {                                                                                    \
        if (lw::test::noWindow(result))                                                     \
            GTEST_SKIP() << "no display for a window: " << (result).err;                    \
    } while (0)

// The same picture from desktop GL 3.3 and from GL ES 3.0 (the phones' API, which Mesa offers
// on the desktop too): the shaders are one source for both.
class WindowApi : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowApi, TheDemoSceneIsDrawnLitWithItsUiAndCapturedToPng) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    lw::test::TempDir dir;
    setenv("LW_GLES", GetParam(), 1);
    auto r = runWindowed(dir, "3 screenshot " + dir.file("shots/frame.png") + "\n4 quit\n");
    unsetenv("LW_GLES");
    SKIP_WITHOUT_DISPLAY(r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(std::string(GetParam()) == "1" ? "[Renderer] OpenGL ES 3." : "(Core Profile)"), std::string::npos)
        << r.out;
    Picture p = load(dir.file("shots/frame.png"));
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    // The sky is the camera's clear colour (0.55, 0.64, 0.72) at the horizon, deepening to blue
    // overhead.
    auto sky = p.at(20, 300), zenith = p.at(20, 5);
    EXPECT_NEAR(sky[0], 140, 8);
    EXPECT_NEAR(sky[1], 163, 8);
    EXPECT_NEAR(sky[2], 184, 8);
    EXPECT_LT(zenith[0], sky[0] - 20);
    EXPECT_GT(zenith[2] - zenith[0], sky[2] - sky[0]);
    // The Play button (green, left of its label) sits 150 canvas units below the centre.
    float s = std::sqrt(1280.f / 1920.f * 720.f / 1080.f);
    int buttonRow = static_cast<int>(360 + 150 * s);
    auto play = p.at(640 - static_cast<int>(170 * s), buttonRow);
    EXPECT_NEAR(play[0], 51, 4);
    EXPECT_NEAR(play[1], 166, 4);
    EXPECT_NEAR(play[2], 77, 4);
    // The disabled button under it is dimmed: not the full green.
    auto locked = p.at(640 + static_cast<int>(170 * s), static_cast<int>(360 + 290 * s));
    EXPECT_LT(locked[1], 150);
    // The lit checker floor: near and far squares differ, and it is not the sky.
    auto floorA = p.at(100, 700), floorB = p.at(400, 700);
    EXPECT_NE(floorA, sky);
    EXPECT_NE(floorA, floorB);
    // The label is drawn in white text over the scene at the top.
    int white = 0;
    for (int x = 300; x < 980; ++x)
        for (int y = 20; y < 80; ++y)
            if (auto c = p.at(x, y); c[0] > 240 && c[1] > 240 && c[2] > 240) ++white;
    EXPECT_GT(white, 500);
}

INSTANTIATE_TEST_SUITE_P(DesktopAndEs, WindowApi, ::testing::Values("0", "1"));

// The player's graphics quality: shadows off skips the sun's shadow map, a resolution scale of
// a half draws the 3D view at half the size and stretches it over the window (the picture, the
// UI and the screenshot keep the window's full size).
TEST(Window, TheQualitySettingsSkipTheShadowMapAndDrawTheViewSmaller) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    struct Run {
        const char* settings;
        const char* view;
    };
    Picture pictures[2];
    int n = 0;
    for (const Run& run : {Run{"{}", "[Renderer] 3D view 1280 x 720, shadows on"},
                           Run{R"({"shadows": 0, "resolutionScale": 50})", "[Renderer] 3D view 640 x 360, shadows off"}}) {
        SCOPED_TRACE(run.settings);
        lw::test::TempDir dir;
        lw::test::writeFile(dir.file("player-settings.json"), run.settings);
        lw::test::writeFile(dir.file("script.txt"), "3 screenshot " + dir.file("frame.png") + "\n4 quit\n");
        fs::copy(std::string(LW_FIXTURES_DIR) + "/render", dir.file("demo"), fs::copy_options::recursive);
        lw::test::copyFonts(dir.file("demo"));
        auto r = lw::test::runLastwaveWindowed(
            {"--content", dir.file("demo"), "--prefs", dir.file("prefs.json"), "--input", dir.file("script.txt")});
        SKIP_WITHOUT_DISPLAY(r);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(run.view), std::string::npos) << r.out;
        pictures[n] = load(dir.file("frame.png"));
        EXPECT_EQ(pictures[n].w, 1280);
        EXPECT_EQ(pictures[n].h, 720);
        ++n;
    }
    // The stretched view is the same scene: the sky at the horizon keeps its colour.
    auto full = pictures[0].at(20, 300), half = pictures[1].at(20, 300);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(full[c], half[c], 10) << c;
}

// The view-model scene: from inside a wall's face, a red box on the "ViewModel" layer and a
// blue one on the default layer, both inside the wall; a glowing (additive) particle in the
// world at the lower left, whose blending must not reach the view model; over it a canvas
// with a bar turned a quarter and a bar filled half way.
TEST(Window, TheViewModelIsDrawnInFrontOfTheWallItIsInsideWithItsOwnFieldOfView) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    lw::test::TempDir dir;
    lw::test::writeFile(dir.file("script.txt"), "3 screenshot " + dir.file("vm.png") + "\n4 quit\n");
    auto r = lw::test::runLastwaveWindowed({"--content", std::string(LW_FIXTURES_DIR) + "/render", "--scene", "ViewModel",
                                            "--input", dir.file("script.txt")});
    SKIP_WITHOUT_DISPLAY(r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p = load(dir.file("vm.png"));
    ASSERT_EQ(p.w, 1280);
    auto isRed = [](std::array<int, 3> c) { return c[0] > 240 && c[1] < 20 && c[2] < 20; };
    auto isWall = [](std::array<int, 3> c) { return std::abs(c[0] - 128) < 4 && c[0] == c[1] && c[1] == c[2]; };
    // The box is 0.2 m across, its near face 1.1 m away and 0.3 m right of the eye: through
    // the 40-degree view-model view it spans about x 792..1000 (through the 60-degree world
    // view it would span 736..867).
    // Solid red, not red added onto the wall: the world's glowing particles leave no blending
    // behind for the view model's solid meshes.
    EXPECT_TRUE(isRed(p.at(909, 360))) << "the view model shows through the wall";
    EXPECT_TRUE(isRed(p.at(980, 360))) << "at the view model's own field of view";
    EXPECT_TRUE(isWall(p.at(760, 360))) << "not the world's";
    EXPECT_TRUE(isWall(p.at(470, 360))) << "the box on the default layer stays inside the wall";
    EXPECT_TRUE(isWall(p.at(20, 20)));
    // The turned bar stands upright: 27 x 200 pixels round (240, 227), not 200 x 27.
    auto isWhite = [](std::array<int, 3> c) { return c[0] > 250 && c[1] > 250 && c[2] > 250; };
    EXPECT_TRUE(isWhite(p.at(240, 227)));
    EXPECT_TRUE(isWhite(p.at(240, 227 - 80)));
    EXPECT_TRUE(isWhite(p.at(240, 227 + 80)));
    EXPECT_TRUE(isWall(p.at(240 + 60, 227)));
    // The half-filled bar: 267 pixels wide from x 773, green on its left half only.
    auto isGreen = [](std::array<int, 3> c) { return c[1] > 250 && c[0] < 5 && c[2] < 5; };
    EXPECT_TRUE(isGreen(p.at(780, 560)));
    EXPECT_TRUE(isGreen(p.at(900, 560)));
    EXPECT_TRUE(isWall(p.at(915, 560)));
    EXPECT_TRUE(isWall(p.at(1030, 560)));
}

TEST(Window, TheScreenshotKeySavesTwiceTheScreenSizeInTheDataFolder) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    lw::test::TempDir dir;
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    auto r = runWindowed(dir, "3 key Space down\n4 key Space up\n5 quit\n");
    unsetenv("XDG_DATA_HOME");
    SKIP_WITHOUT_DISPLAY(r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<fs::path> shots;
    for (auto& e : fs::directory_iterator(dir.path() + "/lastwave/Screenshots")) shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(std::regex_match(shots[0].filename().string(),
                                 std::regex(R"(screenshot_\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}\.png)")));
    Picture p = load(shots[0].string());
    EXPECT_EQ(p.w, 2560);
    EXPECT_EQ(p.h, 1440);
    EXPECT_NE(r.out.find("Screenshot saved to: " + shots[0].string()), std::string::npos) << r.out;
}

TEST(HighResScreenshot, TheKeyLogsThePathAndHeadlessRunsSayNothingIsDrawn) {
    lw::test::TempDir dir;
    lw::test::TestWorld w("", 1, false, dir.path() + "/lastwave");
    w.installServices();
    w.addScene("S", nlohmann::json::array({{{"name", "Shot"}, {"components", {{{"type", "HighResScreenshot"}, {"ScreenShotKey", "P"}}}}}}));
    w.compile();
    w->loadFirstScene(0);
    w.step();
    w.input().feedKey(lw::KeyCode::Space, true);  // not its key
    w.step();
    EXPECT_EQ(w.log().count("Screenshot saved to: "), 0);
    w.input().feedKey(lw::KeyCode::P, true);
    w.step();
    std::string folder = dir.path() + "/lastwave/Screenshots";
    EXPECT_TRUE(lw::ScreenCapture::folderExists(folder));
    EXPECT_EQ(lw::HighResScreenshot::ScreenShotName("2026-01-02-03-04-05"), "screenshot_2026-01-02-03-04-05.png");
    const std::regex line("Screenshot saved to: " + folder + R"(/screenshot_\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}\.png)");
    int saved = 0;
    bool warned = false;
    for (auto& e : w.log().messages()) {
        if (std::regex_match(e, line)) ++saved;
        if (e.find("[ScreenCapture]") == 0 && e.find("nothing is rendered in headless mode") != std::string::npos)
            warned = true;
    }
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(warned);
}

}  // namespace
