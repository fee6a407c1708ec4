#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/Picture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::Picture;
using lw::test::TempDir;
using lw::test::writeFile;

namespace {
int redness(std::array<int, 3> c) { return c[0] - (c[1] + c[2]) / 2; }
int brightness(std::array<int, 3> c) { return c[0] + c[1] + c[2]; }
}  // namespace

// The shipped first level in a window: a hit at low health reddens the edges of the screen
// (the vignette reaches in further the less health is left), a death ends in the game-over
// card over a darkening screen.
TEST(PlayerPictures, AHitFlashesRedAndADeathShowsTheGameOverCard) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    TempDir dir;
    const std::string before = dir.file("before.png"), flash = dir.file("flash.png"), over = dir.file("over.png");
    writeFile(dir.file("script.txt"), "5 screenshot " + before + "\n6 call Player Player TakeDamage 90\n7 screenshot " +
                                          flash + "\n8 call Player Player TakeDamage 100\n400 screenshot " + over +
                                          "\n401 quit\n");
    auto r = lw::test::runLastwaveWindowed({"--content", LW_CONTENT_DIR, "--prefs", dir.file("prefs.json"), "--scene",
                                            "Scenes/Level01", "--input", dir.file("script.txt")});
    if (lw::test::noWindow(r)) GTEST_SKIP() << "no window";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture b = Picture::load(before), f = Picture::load(flash), o = Picture::load(over);
    ASSERT_FALSE(b.px.empty() || f.px.empty() || o.px.empty());

    // The overlay is a vignette: red at the edges, clear in the middle. (The first frames of a
    // window are long, so the flash may already have faded a little by the capture.)
    for (auto [x, y] : {std::pair{20, 360}, std::pair{1260, 360}, std::pair{640, 700}, std::pair{30, 30}}) {
        EXPECT_GT(redness(f.at(x, y)), redness(b.at(x, y)) + 40) << x << "," << y;
        EXPECT_GT(redness(f.at(x, y)), 50) << x << "," << y;
    }
    EXPECT_LT(std::abs(redness(f.at(640, 300)) - redness(b.at(640, 300))), 25) << "the middle stays clear";

    // The card, its buttons, and the fade on the way to black around it.
    auto near = [](std::array<int, 3> got, std::array<int, 3> want, int tol) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[static_cast<size_t>(i)] - want[static_cast<size_t>(i)]) > tol) return false;
        return true;
    };
    EXPECT_TRUE(near(o.at(340, 540), {25, 27, 35}, 4)) << "the card";
    EXPECT_TRUE(near(o.at(800, 470), {41, 153, 87}, 6)) << "the revive button";
    EXPECT_TRUE(near(o.at(310, 470), {54, 59, 71}, 6)) << "the retry button";
    EXPECT_LT(brightness(o.at(30, 30)), brightness(b.at(30, 30)) / 2) << "the screen darkens behind the card";
}
