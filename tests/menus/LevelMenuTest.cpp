/*
 * Checks the main menu and the level select on small hand-built scenes: which levels are open for
 * a stored progress value, what a level button does, and how Play, Back, Reset and Quit behave.
 * The Menus fixture writes the progress to a temporary prefs file, starts in the main menu so that
 * the level manager exists, and then moves on to the level select. Scene changes show up only
 * after a step, so tests click, step and then look at the active scene. Tests that need an odd
 * scene, such as a child without a button, build their own world instead.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadingIndicator.h"
#include "game/flow/MainMenu.h"
#include "game/flow/levelMenu.h"
#include "tests/menus/CountingAds.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::Button;
using lw::GameManager;
using lw::levelMenu;
using lw::test::CountingAds;
using lw::test::TempDir;
using lw::test::TestWorld;

namespace {

// A level button as the level select has it: bound to openLevel, with a padlock child.
json levelButton(int n) {
    // The number goes into both the name and the click's argument: levelButton(4) is named Level4
    // and calls openLevel with 4. The Lock child is what locksShown() looks up.
    return {{"name", "Level" + std::to_string(n)},
            {"components",
             {{{"type", "Button"},
               {"onClick", {{{"target", "Menu"}, {"component", "levelMenu"}, {"operation", "openLevel"}, {"arg", n}}}}}}},
            {"children", {{{"name", "Lock"}}}}};
}

// The menu gets its container by path, and the buttons' order as children decides which level each
// one stands for. With 0 buttons the container exists but has no children.
json menuScene(int buttons) {
    json list = json::array();
    for (int i = 1; i <= buttons; ++i) list.push_back(levelButton(i));
    return json::array({{{"name", "Menu"},
                         {"components", {{{"type", "levelMenu"}, {"levelButtons", "Menu/Buttons"}}}},
                         {"children", {{{"name", "Buttons"}, {"children", list}}}}}});
}

// The indicator's object stays active while its children, Label and Spinner, are shown and hidden,
// so tests can look at the children to see whether a load is running.
const json kMainMenu = json::parse(R"([
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "Menu", "components": [{"type": "MainMenu"}]},
  {"name": "Loading", "components": [{"type": "LoadingIndicator", "spinner": "Loading/Spinner"}],
   "children": [{"name": "Label"}, {"name": "Spinner"}]}
])");

struct Menus : ::testing::Test {
    // Declared before the world so that it is destroyed after it: members go in reverse order, and
    // the world has its prefs file in this directory.
    TempDir dir;
    // Held by pointer because the world is created in start(), once the prefs path is known.
    std::unique_ptr<TestWorld> w;
    CountingAds* ads = nullptr;

    // The main menu, then a level select with `buttons` buttons, then two levels. Starts in
    // the main menu (it holds the level manager) and moves to the level select unless asked.
    void start(int buttons = 5, int stored = 0, bool toLevelSelect = true) {
        w = std::make_unique<TestWorld>(dir.file("prefs.json"));
        // A stored value of 0 writes nothing, so the default start is a first launch with no saved
        // progress at all. The value has to be in place before the level select loads.
        if (stored != 0) (*w)->prefs().setInt("unlockedLevel", stored);
        ads = &CountingAds::install(w->world());
        // The order fixes the indexes: 0 is the main menu and 1 the level select, as used below.
        // Level 4 sits at index 3, so it must be found by its path and not by its number.
        w->addScene("MainMenu", kMainMenu);
        w->addScene("LevelSelect", menuScene(buttons));
        w->addScene("Scenes/Level01", json::array());
        w->addScene("Scenes/Level04", json::array());
        w->compile();
        ASSERT_TRUE((*w)->loadFirstScene(0));
        w->step();
        if (toLevelSelect) {
            (*w)->scenes().load(1);
            w->step();
        }
    }
    // Looks the menu up anew on each call, since a scene load replaces it. It is valid only while
    // the level select is loaded; anywhere else there is nothing to dereference.
    levelMenu& menu() { return *(*w)->findFirst<levelMenu>(); }
    std::vector<bool> interactable() {
        std::vector<bool> out;
        // An empty entry counts as not interactable.
        for (auto& b : menu().Buttons) out.push_back(b && b->interactable);
        return out;
    }
    std::vector<bool> locksShown() {
        std::vector<bool> out;
        // Unlike interactable(), this needs a button in each entry and a Lock child under it.
        for (auto& b : menu().Buttons) out.push_back(b->object().find("Lock")->activeSelf());
        return out;
    }
    std::string activeScene() { return (*w)->scenes().active()->path; }
};

}  // namespace

TEST_F(Menus, FirstLaunchOpensOnlyLevelOne) {
    start();
    ASSERT_EQ(menu().Buttons.size(), 5u);
    // With nothing stored, one level is open: button 1 works and has no padlock, buttons 2 to 5
    // are the reverse.
    EXPECT_EQ(interactable(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(locksShown(), (std::vector<bool>{false, true, true, true, true}));
    // Buttons in child order.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(menu().Buttons[static_cast<size_t>(i)]->object().name(), "Level" + std::to_string(i + 1));
}

TEST_F(Menus, AStoredLevelBelowOneStillOpensLevelOne) {
    // The stored -3 is treated like 1, so the player is not left with a menu where nothing can be
    // opened.
    start(5, -3);
    EXPECT_EQ(interactable(), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(Menus, CompletingLevelFourShowsFiveOpenOnceTheMenuIsActivatedAgain) {
    start(5, 4);
    EXPECT_EQ(interactable(), (std::vector<bool>{true, true, true, true, false}));
    // Sets the level by hand in place of playing it; completing level 4 then raises the stored
    // progress from 4 to 5.
    GameManager::I->currentLevel = 4;
    GameManager::I->CompleteLevel();
    EXPECT_EQ(interactable(), (std::vector<bool>{true, true, true, true, false})) << "nothing changes until activation";
    lw::SceneObject& panel = menu().object();
    // Switching the object off and on runs its activation again, which is when the buttons are
    // refreshed from the stored progress.
    panel.setActive(false);
    panel.setActive(true);
    EXPECT_EQ(interactable(), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(locksShown(), (std::vector<bool>{false, false, false, false, false}));
}

TEST_F(Menus, ResetProgressLeavesOnlyTheFirstButtonAndSaves) {
    start(5, 3);
    w->log().clear();
    menu().ResetProgress();
    EXPECT_EQ(w->log().messages(), (std::vector<std::string>{"[levelMenu] Progress direset → hanya Level 1 terbuka."}));
    EXPECT_EQ(interactable(), (std::vector<bool>{true, false, false, false, false}));
    // Reads the file itself rather than the prefs in memory, so this proves the reset was written
    // to disk at once.
    EXPECT_NE(lw::test::readFile(dir.file("prefs.json")).find("\"unlockedLevel\": 1"), std::string::npos);
}

TEST_F(Menus, EmptyContainerGivesNoButtonsAndNoError) {
    start(0);
    EXPECT_TRUE(menu().Buttons.empty());
    // Reset refreshes the buttons too, so it also has to cope with an empty list.
    menu().ResetProgress();
    EXPECT_TRUE(w->log().messages(lw::LogLevel::Error).empty());
}

TEST(MenuContent, AChildWithoutAButtonLeavesAnEmptyEntry) {
    TestWorld w;
    w.addScene("LevelSelect", json::parse(R"([{"name": "Menu", "components": [{"type": "levelMenu", "levelButtons": "Menu/B"}],
      "children": [{"name": "B", "children": [{"name": "One", "components": [{"type": "Button"}]},
                                              {"name": "Label"},
                                              {"name": "Three", "components": [{"type": "Button"}]}]}]}])"));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    w.step();
    auto* m = w->findFirst<levelMenu>();
    ASSERT_EQ(m->Buttons.size(), 3u);
    // The gap is kept and not closed up. Entry 2 therefore still means level 3 and stays locked;
    // if Label were dropped from the list, Three would slide into the place of level 2.
    EXPECT_FALSE(m->Buttons[1]);
    EXPECT_TRUE(m->Buttons[0]->interactable);
    EXPECT_FALSE(m->Buttons[2]->interactable);
}

TEST_F(Menus, ALevelButtonHidesTheBannerAndOpensItsLevel) {
    start(5, 4);
    EXPECT_EQ(ads->bannerLoads, 2) << "main menu, then level select";
    // Entry 3 is level 4, because entries count from 0. The raw pointer is used only before the
    // step that unloads the menu.
    Button* four = menu().Buttons[3].get();
    ASSERT_TRUE(four->click());
    EXPECT_EQ(ads->bannerHides, 1);
    w->step();
    EXPECT_EQ(activeScene(), "Scenes/Level04");
    // The level number comes from the button's argument and the path from that number, although
    // the scene's index is 3.
    EXPECT_EQ(GameManager::I->currentLevel, 4);
    EXPECT_FALSE((*w)->findFirst<levelMenu>());
}

TEST_F(Menus, ALockedButtonIgnoresTheClick) {
    start();
    // click() returns false for a button that is not interactable, so its binding does not run and
    // the scene stays.
    EXPECT_FALSE(menu().Buttons[3]->click());
    w->step();
    EXPECT_EQ(activeScene(), "LevelSelect");
}

TEST_F(Menus, BackReturnsToTheMainMenu) {
    start();
    menu().BackToMainMenu();
    w->step();
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_EQ((*w)->findAll<GameManager>().size(), 1u) << "the main menu's copy removes itself";
}

TEST(MenuContent, BackWithoutAMainMenuSaysSoAndStays) {
    TestWorld w;
    // The level select is the sole scene here, so going back has no target.
    w.addScene("LevelSelect", menuScene(1));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    w.step();
    w->findFirst<levelMenu>()->BackToMainMenu();
    w.step();
    EXPECT_EQ(w.log().messages(lw::LogLevel::Error),
              (std::vector<std::string>{"[levelMenu] Scene 'MainMenu' is not in the build list."}));
    EXPECT_EQ(w->scenes().active()->path, "LevelSelect");
}

TEST_F(Menus, PlayLoadsTheLevelSelectInTheBackgroundWithTheIndicatorShown) {
    // Stays in the main menu, where Play and the indicator are.
    start(5, 0, false);
    auto* indicator = (*w)->findFirst<lw::LoadingIndicator>();
    ASSERT_NE(indicator, nullptr);
    lw::SceneObject* label = (*w)->findByPath("Loading/Label");
    EXPECT_FALSE(label->activeSelf()) << "hidden while nothing loads";
    (*w)->time().setTimeScale(0.5f);
    // This level and the time scale of 0.5 are marks: both are compared at the end to show that
    // loading the level select leaves them alone.
    GameManager::I->currentLevel = 3;
    (*w)->findFirst<lw::MainMenu>()->PlayGame();
    // The banner is hidden at the press itself, before any frame has run.
    EXPECT_EQ(ads->bannerHides, 1);
    // Two steps are needed: in the first the indicator is shown and turning with the menu still
    // active, in the second the new scene takes over.
    w->step();
    EXPECT_EQ(activeScene(), "MainMenu") << "the load takes a frame of its own";
    EXPECT_TRUE(label->activeSelf());
    EXPECT_TRUE((*w)->findByPath("Loading/Spinner")->activeSelf());
    EXPECT_NE((*w)->findByPath("Loading/Spinner")->transform().localRotation(), lw::Quat::identity()) << "spinning";
    w->step();
    EXPECT_EQ(activeScene(), "LevelSelect");
    EXPECT_EQ(GameManager::I->currentLevel, 3);
    EXPECT_EQ((*w)->time().timeScale(), 0.5f);
}

namespace {
// Notes whether the quit had been asked for when each line was written.
struct QuitWatcher : lw::LogSink {
    // Must be set before the sink is added, since write() reads it for each line.
    lw::World* world = nullptr;
    std::vector<std::pair<std::string, bool>> lines;
    void write(const lw::LogEntry& e) override { lines.emplace_back(e.message, world->quitRequested()); }
};
}  // namespace

TEST_F(Menus, QuitLogsAfterAskingToQuit) {
    start(5, 0, false);
    auto watcher = std::make_shared<QuitWatcher>();
    watcher->world = &w->world();
    (*w)->log().addSink(watcher);
    (*w)->findFirst<lw::MainMenu>()->QuitGame();
    // The sink is added just before the call, so the one line it holds is the quit's own; its flag
    // shows the request was already made.
    ASSERT_EQ(watcher->lines.size(), 1u);
    EXPECT_EQ(watcher->lines[0].first, "Game is quitting");
    EXPECT_TRUE(watcher->lines[0].second);
}
