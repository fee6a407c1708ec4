#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "engine/render/ScreenCapture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// A picture that cannot be written says why, and leaves no cut-off file behind.
TEST(ScreenCaptureFailure, AWriteThatFailsGivesTheReasonAndLeavesNoFile) {
    lw::test::TempDir dir;
    const std::vector<uint8_t> px(16 * 8 * 4, 200);
    ASSERT_TRUE(lw::ScreenCapture::writePng(dir.file("ok/shot.png"), 16, 8, px));
    EXPECT_GT(fs::file_size(dir.file("ok/shot.png")), 8u);

    lw::test::writeFile(dir.file("blocker"), "a file where a folder should be");
    errno = 0;
    EXPECT_FALSE(lw::ScreenCapture::writePng(dir.file("blocker/shot.png"), 16, 8, px));
    EXPECT_EQ(errno, ENOTDIR);
    if (fs::exists("/dev/full")) {
        errno = 0;
        EXPECT_FALSE(lw::ScreenCapture::writePng("/dev/full", 16, 8, px));
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));  // the device is left as it was
    }
    errno = 0;
    EXPECT_FALSE(lw::ScreenCapture::writePng("/proc/lastwave-shot.png", 16, 8, px));
    EXPECT_NE(errno, 0);
    EXPECT_FALSE(fs::exists("/proc/lastwave-shot.png"));
    errno = EBADF;
    EXPECT_FALSE(lw::ScreenCapture::writePng(dir.file("small.png"), 16, 8, std::vector<uint8_t>(10)));
    EXPECT_EQ(errno, 0);  // nothing to do with a file: the picture itself was short
}

// In the game the failure reaches the log with the path and the reason, and the run goes on.
TEST(ScreenCaptureFailure, TheGameLogsScreenshotsItCannotWrite) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    lw::test::TempDir dir;
    lw::test::writeFile(dir.file("blocker"), "");
    lw::test::writeFile(dir.file("script.txt"), "3 screenshot /dev/full\n3 screenshot /proc/lastwave-shot.png\n"
                                                "3 screenshot " + dir.file("blocker/shot.png") + "\n5 quit\n");
    auto r = lw::test::runLastwaveWindowed(
        {"--content", std::string(LW_FIXTURES_DIR) + "/render", "--input", dir.file("script.txt")});
    if (lw::test::noWindow(r)) GTEST_SKIP() << "no display for a window: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (fs::exists("/dev/full")) {
        EXPECT_NE(r.out.find("error [ScreenCapture] cannot write /dev/full: No space left on device"), std::string::npos)
            << r.out;
    }
    EXPECT_NE(r.out.find("error [ScreenCapture] cannot write /proc/lastwave-shot.png: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error [ScreenCapture] cannot write " + dir.file("blocker/shot.png") + ": Not a directory"),
              std::string::npos)
        << r.out;
}

}  // namespace
