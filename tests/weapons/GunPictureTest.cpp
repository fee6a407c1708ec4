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

bool grass(std::array<int, 3> c) { return c[1] > c[0] + 8 && c[1] > c[2] + 8; }
int brightness(std::array<int, 3> c) { return c[0] + c[1] + c[2]; }
// Pixels of a box that are near white: the muzzle flash.
int glowing(const Picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2)
            if (brightness(p.at(x, y)) > 640) ++n;
    return n;
}

}  // namespace

// The first level in a window: the AK47 at the lower right of the view, in the middle with the
// sights up, and a flash at its muzzle on the frame of a shot.
TEST(GunPictures, TheGunInHandHipAimedAndFiring) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    TempDir dir;
    const std::string hip = dir.file("hip.png"), aimed = dir.file("aimed.png"),
                      shot = dir.file("shot.png");
    writeFile(dir.file("script.txt"),
              "20 screenshot " + hip + "\n30 mouse right down\n60 screenshot " + aimed +
                  "\n61 mouse right up\n90 mouse left down\n90 screenshot " + shot +
                  "\n91 mouse left up\n95 quit\n");
    // A fixed step: on the clock a loaded machine's long frames would change what the pictures
    // catch (the sights not yet up, a zombie in the view).
    auto r = lw::test::runLastwaveWindowed({"--dt", "0.0166667", "--content", LW_CONTENT_DIR, "--prefs",
                                            dir.file("prefs.json"), "--scene", "Scenes/Level01",
                                            "--input", dir.file("script.txt")});
    if (lw::test::noWindow(r)) GTEST_SKIP() << "no window";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture h = Picture::load(hip), a = Picture::load(aimed), s = Picture::load(shot);
    ASSERT_FALSE(h.px.empty() || a.px.empty() || s.px.empty());
    // At the hip the gun fills the lower right and leaves the grass at the lower left and centre.
    EXPECT_FALSE(grass(h.at(1000, 660))) << "the gun at the lower right";
    EXPECT_TRUE(grass(h.at(300, 600))) << "grass at the lower left";
    EXPECT_TRUE(grass(h.at(640, 640))) << "grass under the centre";
    // Aimed, it is under the centre of the view and the lower right is grass again.
    EXPECT_FALSE(grass(a.at(640, 640))) << "the gun under the centre";
    EXPECT_TRUE(grass(a.at(1150, 650))) << "grass at the lower right";
    // The shot: a glow near the muzzle, which the hip picture does not have.
    EXPECT_GT(glowing(s, 640, 380, 960, 600), glowing(h, 640, 380, 960, 600) + 20);
}
