#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/Picture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::Picture;
using Pixel = std::array<int, 3>;

namespace {

int count(const Picture& p, int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& is) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2)
            if (is(p.at(x, y))) ++n;
    return n;
}
bool barrelRed(Pixel c) { return c[0] > 140 && c[1] < 70 && c[2] < 60; }
// The warning band round an intact barrel; the wreck has none.
bool bandYellow(Pixel c) { return c[0] > 170 && c[1] > 130 && c[2] < 90; }
bool glass(Pixel c) { return c[1] > c[0] + 25 && c[1] > c[2] + 20 && c[1] > 70; }
bool counterText(Pixel c) { return c[1] > 200 && c[0] > 150 && c[2] > 130 && c[1] > c[2]; }

}  // namespace

// The practice range in a window: the row of red barrels and the frame counter at the start,
// the view narrowed with the right button (the barrels twice as large), the row going off and
// gone, the bottles on the bench shattered by K.
TEST(RangePictures, BarrelsGoOffAndBottlesShatterWhileTheCounterRuns) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    lw::test::TempDir dir;
    auto shot = [&](const char* n) { return dir.file(n); };
    lw::test::writeFile(
        dir.file("script.txt"),
        "20 screenshot " + shot("start.png") + "\n21 mouse right down\n80 screenshot " +
            shot("zoomed.png") +
            "\n81 mouse right up\n120 call Barrels/Barrel1 ExplosiveBarrelScript TakeDamage 50"
            "\n480 screenshot " +
            shot("after.png") + "\n481 key K down\n482 key K up\n520 screenshot " +
            shot("bottles.png") + "\n521 quit\n");
    auto r = lw::test::runLastwaveWindowed(
        {"--content", LW_CONTENT_DIR, "--scene", "Range", "--input", dir.file("script.txt")});
    if (lw::test::noWindow(r)) GTEST_SKIP() << "no window";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture start = Picture::load(shot("start.png")), zoomed = Picture::load(shot("zoomed.png")),
            after = Picture::load(shot("after.png")), bottles = Picture::load(shot("bottles.png"));
    ASSERT_FALSE(start.px.empty() || zoomed.px.empty() || after.px.empty() || bottles.px.empty());
    // The band of the barrel row, across the middle of the view.
    const int rowStart = count(start, 200, 360, 1080, 420, barrelRed);
    EXPECT_GT(rowStart, 40) << "five red barrels in a row";
    // Top middle, under where a level's wave badge stands.
    EXPECT_GT(count(start, 500, 133, 780, 172, counterText), 20) << "the frame counter's text";
    // The zoom itself is checked headless (AimScript tests): in a loaded suite the aimed capture
    // came out unlike a quiet run's, so the picture is kept for looking at only.
    EXPECT_EQ(zoomed.w, start.w);
    // After the chain: no barrel left standing, only wreckage, which has no yellow band.
    const int bands = count(start, 200, 360, 1080, 420, bandYellow);
    EXPECT_GT(bands, 10);
    EXPECT_LT(count(after, 200, 360, 1080, 420, bandYellow), bands / 5);
    // The bench at the lower left: green glass on it before K, scattered after.
    const int before = count(after, 0, 400, 260, 480, glass);
    EXPECT_GT(before, 10) << "bottles on the bench";
    EXPECT_LT(count(bottles, 0, 400, 260, 480, glass), before) << "shattered";
}
