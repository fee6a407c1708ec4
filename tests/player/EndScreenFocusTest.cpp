#include <gtest/gtest.h>

#include <string>

#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiSystem.h"
#include "tests/player/PlayerLevel.h"

using json = nlohmann::json;
using lw::test::PlayerLevel;

namespace {

// A wave controller with no waves left: the match ends in the first frame and the win
// screen follows the level canvas's fade.
json winningLevel() {
    return json::parse(R"([{"name": "Spawner", "components": [{"type": "ZombieSpawnController",
        "maxWaves": 1, "currentWave": 1, "winUI": "LevelCanvas/WinScreen", "screenFader": "LevelCanvas"}]}])");
}

struct Case {
    const char* screen;
    const char* button;
    const char* line;  // what the click writes to the log; null: the revive's request for its ad
};

// The shipped level canvas over the shipped player in desktop mode, the cursor locked by
// the focus rule as in play; the end screen comes up, the window loses and regains focus,
// and the mouse clicks the button where it is drawn.
void clickAfterAFocusRoundTrip(const Case& c) {
    const bool win = std::string(c.screen) == "WinScreen";
    PlayerLevel l(win ? winningLevel() : json::array());
    lw::Input& in = l.w.input();
    l->setFocus(true);
    l.w.step();
    ASSERT_TRUE(in.cursorLocked()) << "in play the focus rule locks the cursor";
    ASSERT_FALSE(in.cursorVisible());

    lw::SceneObject& screen = *l.at(std::string("LevelCanvas/") + c.screen);
    if (!win) l.player->TakeDamage(100);
    // Counted in frames: the win screen stops game time.
    for (int frame = 0; frame < 60 * 9 && !screen.activeSelf(); ++frame) l.w.step();
    ASSERT_TRUE(screen.activeSelf());
    l.w.step();
    EXPECT_FALSE(in.cursorLocked());

    l->setFocus(false);
    l.w.step();
    l->setFocus(true);
    l.w.step();
    EXPECT_FALSE(in.cursorLocked()) << "the focus rule must not lock the cursor over the end screen";
    EXPECT_TRUE(in.cursorVisible());

    const auto rect = l->service<lw::UiSystem>()->screenRect(*screen.find(c.button));
    ASSERT_TRUE(rect.has_value());
    l.w.log().clear();
    in.feedMousePosition(rect->center());
    in.feedMouseButton(0, true);
    l.w.step();
    in.feedMouseButton(0, false);
    l.w.step();
    if (c.line) {
        EXPECT_TRUE(l.w.log().contains(c.line)) << "the click missed the button";
    } else {
        EXPECT_EQ(l.ads->reviveRequests, 1) << "the click missed the button";
    }

    // Once the screen is gone (a revive, a scene of play), the focus rule locks again.
    screen.setActive(false);
    l->setFocus(true);
    l.w.step();
    EXPECT_TRUE(in.cursorLocked());
    EXPECT_FALSE(in.cursorVisible());
}

}  // namespace

// The end screens hold the cursor free: a window that loses and regains focus while one is
// shown leaves every one of its buttons in reach of the mouse.
TEST(EndScreenFocus, EveryButtonTakesAClickAfterTheWindowLosesAndRegainsFocus) {
    const Case cases[] = {
        {"GameOverScreen", "Retry", "[UI] Retry clicked ✅"},
        {"GameOverScreen", "Home", "[UI] Home clicked ✅"},
        {"GameOverScreen", "Revive", nullptr},
        {"WinScreen", "Retry", "[UI] Retry clicked ✅"},
        {"WinScreen", "Home", "[UI] Home clicked ✅"},
        {"WinScreen", "Next", "[UI] Next clicked ✅"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << "/" << c.button);
        clickAfterAFocusRoundTrip(c);
    }
}
