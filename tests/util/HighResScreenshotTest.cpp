/*
 * Runs the screenshot component in a headless world and judges it by two results: the paths it
 * hands out and the lines it logs. Key presses go in as input events, each followed by a frame,
 * and saved paths are read back from the log. The failure test makes the data folder impossible to
 * create by putting a plain file in its path.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/ScreenCapture.h"
#include "game/util/HighResScreenshot.h"
#include "tests/support/TestWorld.h"

using lw::test::TempDir;
using lw::test::TestWorld;

namespace {

// A headless level with one screenshot key, its data folder under `dataHome`.
struct Shots {
    TestWorld w;
    explicit Shots(const std::string& dataHome) : w("", 1, false, dataHome + "/lastwave") {
        w.installServices();
        w.addScene("S", nlohmann::json::array({{{"name", "Shot"}, {"components", {{{"type", "HighResScreenshot"}}}}}}));
        w.compile();
        w->loadFirstScene(0);
        w.step();
    }
    void press() {
        w.input().feedKey(lw::KeyCode::Space, true);
        w.step();
        // The release gets its own frame, so a second call arrives as a fresh press and not as a
        // key still held.
        w.input().feedKey(lw::KeyCode::Space, false);
        w.step();
    }
    std::vector<std::string> saved() {
        std::vector<std::string> out;
        // The prefix is 21 characters long, so substr(21) leaves just the path.
        for (auto& m : w.log().messages())
            if (m.rfind("Screenshot saved to: ", 0) == 0) out.push_back(m.substr(21));
        return out;
    }
};

}  // namespace

TEST(HighResScreenshotMends, ShotsInTheSameSecondGetTheirOwnNames) {
    TempDir dir;
    Shots s(dir.path());
    auto* shot = s.w->findActive("Shot")->getComponent<lw::HighResScreenshot>();
    std::string folder = dir.path() + "/taken";
    lw::ScreenCapture::createFolder(folder);
    lw::test::writeFile(folder + "/screenshot_2026-01-02-03-04-05.png", "an earlier picture");
    EXPECT_EQ(shot->FreePath(folder, "screenshot_2026-01-02-03-04-05.png"), folder + "/screenshot_2026-01-02-03-04-05_2.png");
    // Asked for but not written yet (captures go out at the end of the frame): still taken.
    EXPECT_EQ(shot->FreePath(folder, "screenshot_2026-01-02-03-04-05.png"), folder + "/screenshot_2026-01-02-03-04-05_3.png");
    EXPECT_EQ(shot->FreePath(folder, "screenshot_2026-01-02-03-04-06.png"), folder + "/screenshot_2026-01-02-03-04-06.png");

    s.press();
    s.press();
    auto paths = s.saved();
    ASSERT_EQ(paths.size(), 2u);
    // Both presses fall within a few frames, usually in one clock second. If the second turns over
    // in between, the names differ anyway, so the check doesn't depend on timing.
    EXPECT_NE(paths[0], paths[1]);
}

TEST(HighResScreenshotMends, AFolderThatCannotBeMadeIsReportedAndTheGameGoesOn) {
    TempDir dir;
    lw::test::writeFile(dir.file("blocked"), "a file where the data folder should be");
    Shots s(dir.file("blocked"));
    s.press();
    EXPECT_TRUE(s.saved().empty());
    auto errors = s.w.log().messages(lw::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(dir.file("blocked") + "/lastwave/Screenshots"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(": Not a directory"), std::string::npos) << errors[0];
    s.w.step(10);  // still running
}
