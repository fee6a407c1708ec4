#include <gtest/gtest.h>

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/flow/DeathUIController.h"
#include "game/flow/GameManager.h"
#include "tests/menus/CountingAds.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::Button;
using lw::GameManager;
using lw::test::CountingAds;
using lw::test::TestWorld;

namespace {

// Stands in for the player: counts revive presses. Registered under a name of its own, so
// the game's real player type keeps its name in this binary.
class RevivePlayerDouble : public lw::Component {
public:
    int presses = 0;
    void OnReviveAdButton() { ++presses; }
};

// A level's end screen with the three buttons bound to the controller on the canvas root.
json levelScene() {
    // For example, bound("Next", "OnClickNext") gives a child named Next whose click runs
    // OnClickNext on the DeathUIController of the object at path Canvas.
    auto bound = [](const std::string& name, const std::string& op) {
        return json{{"name", name},
                    {"components",
                     {{{"type", "Button"},
                       {"onClick", {{{"target", "Canvas"}, {"component", "DeathUIController"}, {"operation", op}}}}}}}};
    };
    // The names Canvas and WinScreen are part of the contract: the bindings above target Canvas,
    // and click() looks buttons up under Canvas/WinScreen/.
    return json::array({{{"name", "Canvas"},
                         {"components", {{{"type", "DeathUIController"}}}},
                         {"children", {{{"name", "WinScreen"},
                                        {"children", {bound("Retry", "OnClickRetry"), bound("Home", "OnClickHome"),
                                                      bound("Next", "OnClickNext")}}}}}}});
}

// The level scene with its end screen, reached through the main menu.
struct Stage {
    // Owns the world; ads points into it, at a component on an object that is kept across loads,
    // so the pointer stays usable after a scene switch.
    TestWorld w;
    CountingAds* ads = nullptr;

    // Main menu (with the level manager), level select, levels 1 and 2; starts in `level`.
    void start(int level, bool withManager = true) {
        ads = &CountingAds::install(w.world());
        // Without a manager the menu scene is still added, only empty, so the scene indexes used
        // below stay the same.
        w.addScene("MainMenu", withManager ? json::parse(R"([{"name": "GameManager", "components": [{"type": "GameManager"}]}])")
                                           : json::array());
        w.addScene("LevelSelect", json::array());
        w.addScene("Scenes/Level01", levelScene());
        w.addScene("Scenes/Level02", levelScene());
        w.compile();
        // Scenes count from 0 in the order added, so the levels begin at index 2. With a manager
        // the start is index 0, the main menu; without one, level 1 gives 1 + 1 = 2, which is
        // Scenes/Level01.
        ASSERT_TRUE(w->loadFirstScene(withManager ? 0 : 1 + level));
        w.step();
        if (withManager) {
            // Going through the manager also sets its current level, which Next and Retry work
            // from.
            GameManager::I->LoadLevel(level);
            w.step();
        }
        // Whatever the way into the level asked for or logged is dropped here; tests that read
        // messages()[0] or an exact count depend on it.
        ads->interstitials = 0;
        w.log().clear();
    }
    void click(const std::string& button) {
        // click() reports whether the button took the press, so a missing binding target is not
        // what this checks; a button that refuses is.
        ASSERT_TRUE(w->findByPath("Canvas/WinScreen/" + button)->getComponent<Button>()->click()) << button;
    }
    std::string activeScene() { return w->scenes().active()->path; }
};

// Inheriting Stage lets tests use its members directly, while a test that needs several worlds can
// create a Stage by itself.
struct EndScreens : ::testing::Test, Stage {};

}  // namespace

TEST_F(EndScreens, HomeFromAFrozenWinScreenGoesToTheMainMenuWithTwoRequests) {
    start(1);
    // Time scale 0 stands for the frozen win screen; the check for 1 at the end shows that leaving
    // the level also unfreezes the game.
    w->time().setTimeScale(0.f);
    click("Home");
    auto& log = w.log();
    // The position is kept so the next check can prove order: the button's line comes before the
    // manager's.
    int home = log.indexOf("[UI] Home clicked ✅");
    ASSERT_GE(home, 0);
    EXPECT_GT(log.indexOf("[GameManager] Back to Home Menu"), home);
    EXPECT_EQ(ads->interstitials, 2) << "one in BackToHome, one after it while the level is still loaded";
    EXPECT_EQ(activeScene(), "Scenes/Level01") << "the switch waits for the end of the frame";
    w.step();
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_EQ(w->time().timeScale(), 1.f);
    // The manager outlives the level, and loading the main menu brings a second one from the
    // scene; just one may remain.
    EXPECT_EQ(w->findAll<GameManager>().size(), 1u);
}

TEST(EndScreenButtons, NextMakesOneRequestAndRetryNone) {
    struct Case {
        const char* button;
        const char* line;
        int requests;
        const char* scene;
    };
    for (const Case& c : {Case{"Next", "[UI] Next clicked ✅", 1, "Scenes/Level02"},
                          Case{"Retry", "[UI] Retry clicked ✅", 0, "Scenes/Level01"}}) {
        SCOPED_TRACE(c.button);
        Stage s;  // each case in a world of its own: the click replaces the scene
        s.start(1);
        s.w->time().setTimeScale(0.f);
        s.click(c.button);
        EXPECT_EQ(s.w.log().messages()[0], c.line);
        EXPECT_EQ(s.ads->interstitials, c.requests);
        s.w.step();
        EXPECT_EQ(s.activeScene(), c.scene);
        EXPECT_EQ(s.w->time().timeScale(), 1.f);
    }
}

// The level manager leaves the level number alone when a level is missing, so after a
// failed Next the Retry button still replays the level that was just played.
TEST_F(EndScreens, RetryAfterAFailedNextReplaysTheLevel) {
    // Level 2 is the last level in the list, so Next asks for a level 3 that is not there.
    start(2);
    click("Next");
    EXPECT_TRUE(w.log().contains("[GameManager] Loading Next Level (from 2)"));
    EXPECT_EQ(w.log().messages(lw::LogLevel::Error).size(), 1u);
    // The request is counted even though the load fails.
    EXPECT_EQ(ads->interstitials, 1);
    w.step();
    EXPECT_EQ(activeScene(), "Scenes/Level02") << "no level 3: the level stays";
    // Drops the error from the failed Next, so the later check for no errors speaks for Retry
    // alone.
    w.log().clear();
    click("Retry");
    EXPECT_TRUE(w.log().contains("[GameManager] Retrying Level 2"));
    w.step();
    EXPECT_EQ(activeScene(), "Scenes/Level02");
    EXPECT_TRUE(w.log().messages(lw::LogLevel::Error).empty());
    EXPECT_EQ(GameManager::I->currentLevel, 2);
}

TEST_F(EndScreens, WithoutALevelManagerOnlyTheLinesAndHomesOwnRequest) {
    start(1, false);
    ASSERT_FALSE(GameManager::I);
    click("Retry");
    click("Next");
    click("Home");
    EXPECT_EQ(w.log().messages(),
              (std::vector<std::string>{"[UI] Retry clicked ✅", "[UI] Next clicked ✅", "[UI] Home clicked ✅"}));
    // Home makes two requests with a manager; the one made inside BackToHome falls away here.
    EXPECT_EQ(ads->interstitials, 1);
    w.step();
    EXPECT_EQ(activeScene(), "Scenes/Level01");
}

// The operation name matters, since it is what the warning checked below says the player lacks.
LW_REGISTER_LOCAL_AS(RevivePlayerDouble, RevivePlayerDouble) { t.op("OnReviveAdButton", &RevivePlayerDouble::OnReviveAdButton); }

TEST(ReviveButton, HandsThePressToThePlayersReviveOperation) {
    TestWorld w;
    // Other carries the same component and comes before Player, so a lookup that ignored the tag
    // would reach the wrong object and fail the counts below.
    w.addScene("Level", json::parse(R"([
      {"name": "Canvas", "components": [{"type": "DeathUIController"}]},
      {"name": "Other", "tag": "Untagged", "components": [{"type": "RevivePlayerDouble"}]},
      {"name": "Player", "tag": "Player", "components": [{"type": "RevivePlayerDouble"}]}])"));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    w.step();
    auto* ui = w->findFirst<lw::DeathUIController>();
    ui->OnClickRevive();
    EXPECT_EQ(w->findByPath("Player")->getComponent<RevivePlayerDouble>()->presses, 1);
    EXPECT_EQ(w->findByPath("Other")->getComponent<RevivePlayerDouble>()->presses, 0);
    EXPECT_TRUE(w.log().messages().empty());

    // The component still exists on the inactive object, so this shows that an inactive player is
    // passed over and the press ends in a warning.
    w->findByPath("Player")->setActive(false);  // nobody to revive
    ui->OnClickRevive();
    EXPECT_EQ(w.log().messages(lw::LogLevel::Warning),
              (std::vector<std::string>{"[UI] Revive clicked, but no object tagged \"Player\" has OnReviveAdButton"}));
}
