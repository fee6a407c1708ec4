/*
 * Runs GameManager in a small world of made-up scenes and checks what it logs, which scene is
 * active, which progress reaches the preferences file and what happens to the time scale. The
 * fixture holds a temporary directory and one world; start() builds the world and loads the main
 * menu, while the file outlives the world, which is how a restart is played. A load only takes
 * effect in a step, so tests step before they look at the active scene. The log is the main
 * witness and is often cleared just before the call under test. The last test needs no world, as
 * it calls static functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/Format.h"
#include "engine/core/World.h"
#include "game/ads/AdService.h"
#include "game/flow/GameManager.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::GameManager;
using lw::test::TempDir;
using lw::test::TestWorld;

namespace {

// Counts the interstitial requests the level manager makes.
class CountingAds : public lw::Component, public lw::AdService {
public:
    int interstitials = 0;
    // Registering makes this the ad service the manager finds, and unregistering on destruction
    // keeps the registry from pointing at a dead component.
    void onCreate() override { registerInstance(this, this); }
    void onDestroy() override { unregisterInstance(this); }
    void TryShowInterstitialAtTransition() override { ++interstitials; }
    void LoadBannerAdaptive() override {}
    void HideBannerForGameplay() override {}
    void ShowRewardedForAmmo() override {}
    void ShowRewardedForRevive(std::function<void()>) override {}
};

// A scene with one object that carries the manager. It serves as the main menu, so loading that
// menu again brings a second manager into the world.
const json kManager = json::parse(R"([{"name": "GameManager", "components": [{"type": "GameManager"}]}])");

// The member order matters: prefs is built from dir, and w, declared last, is destroyed first,
// while the directory with its preferences file still exists.
struct Levels : ::testing::Test {
    TempDir dir;
    std::string prefs = dir.file("prefs.json");
    std::unique_ptr<TestWorld> w;

    // A build list with the main menu, the level select and the given level scenes.
    void start(const std::vector<std::string>& levelScenes) {
        // Assigning over a live world would build the new one before destroying the old, so a test
        // that starts twice calls w.reset() in between.
        w = std::make_unique<TestWorld>(prefs);
        (*w).addScene("MainMenu", kManager);
        (*w).addScene("LevelSelect", json::array());
        // Level scenes hold no manager, so the one found while a level runs has been carried over
        // from the main menu.
        for (auto& s : levelScenes) (*w).addScene(s, json::parse(R"([{"name": "Ground"}])"));
        w->compile();
        ASSERT_TRUE((*w)->loadFirstScene(0));
        w->step();
    }
    // Dereferences the static instance, so it needs a started world. A test that clears the
    // instance must take its own pointer first.
    GameManager& gm() { return *GameManager::I; }
    lw::MemoryLogSink& log() { return w->log(); }
    std::string activeScene() { return (*w)->scenes().active()->path; }
};

}  // namespace

TEST_F(Levels, StartsAndRegistersItself) {
    start({"Scenes/Level01"});
    ASSERT_TRUE(GameManager::I);
    EXPECT_EQ(log().messages()[0], "[GameManager] Initialized. Current Level = 1");
    EXPECT_EQ(log().messages()[1], "[GameManager] Start called on Level 1");
    EXPECT_EQ(gm().GetUnlockedLevel(), 1) << "first launch: only level 1";
}

TEST_F(Levels, LoadLevelTriesTheFourNamesInOrder) {
    // Level 3 exists only under the last of its four names, so the search has to go through them
    // all. Level 12 exists under its first name, so there the search ends after one try.
    start({"Scenes/level3", "Scenes/Level12"});
    log().clear();
    gm().LoadLevel(3);
    EXPECT_EQ(log().messages(), (std::vector<std::string>{
                                    "[GameManager] Coba load scene: Scenes/Level03",
                                    "[GameManager] Coba load scene: Scenes/Level3",
                                    "[GameManager] Coba load scene: Scenes/level03",
                                    "[GameManager] Coba load scene: Scenes/level3",
                                    "[GameManager] Loading scene: Scenes/level3"}));
    EXPECT_EQ(activeScene(), "MainMenu") << "the switch waits for the end of the frame";
    w->step();
    EXPECT_EQ(activeScene(), "Scenes/level3");
    EXPECT_EQ(gm().currentLevel, 3);
    log().clear();
    gm().LoadLevel(12);
    EXPECT_EQ(log().messages()[0], "[GameManager] Coba load scene: Scenes/Level12");
    EXPECT_EQ(log().messages()[1], "[GameManager] Loading scene: Scenes/Level12");
}

TEST_F(Levels, AMissingLevelChangesNeitherLevelNorTimeScale) {
    start({"Scenes/Level01"});
    gm().LoadLevel(1);
    w->step();
    (*w)->time().setTimeScale(0.f);  // a frozen win screen
    log().clear();
    gm().LoadNextLevel();
    auto msgs = log().messages();
    // Six lines: the announcement, four tries (Level02, Level2, level02, level2) and the error.
    ASSERT_EQ(msgs.size(), 6u);
    EXPECT_EQ(msgs[0], "[GameManager] Loading Next Level (from 1)");
    EXPECT_EQ(msgs[5],
              "[GameManager] Scene utk level 2 TIDAK ditemukan. Tambahkan ke Build Settings & pastikan nama cocok "
              "(Scenes/Level1, Scenes/level1, dst).");
    EXPECT_EQ(log().messages(lw::LogLevel::Error).size(), 1u);
    EXPECT_EQ(gm().currentLevel, 1);
    // The time scale goes back to 1 only when a scene is found; otherwise the game would run on
    // behind the win screen.
    EXPECT_EQ((*w)->time().timeScale(), 0.f);
    // So Retry still replays the level that exists.
    gm().RetryLevel();
    w->step();
    EXPECT_EQ(activeScene(), "Scenes/Level01");
    EXPECT_EQ((*w)->time().timeScale(), 1.f);
}

TEST_F(Levels, CompletionRaisesProgressOnlyForward) {
    start({"Scenes/Level01", "Scenes/Level02"});
    gm().CompleteLevel();
    EXPECT_TRUE(log().contains("[GameManager] CompleteLevel → current=1, unlockedNow=1"));
    EXPECT_TRUE(log().contains("[GameManager] Unlock Level 2"));
    // The file is read while the world is still running, so the value was written by CompleteLevel
    // itself and not at shutdown.
    EXPECT_NE(lw::test::readFile(prefs).find("\"unlockedLevel\": 2"), std::string::npos) << "saved at once";

    (*w)->prefs().setInt("unlockedLevel", 5);
    log().clear();
    gm().CompleteLevel();  // a replay of level 1
    // The whole log is compared, which also proves that no unlock line was written: completing
    // level 1 offers 2, and 2 is below the stored 5.
    EXPECT_EQ(log().messages(), (std::vector<std::string>{"[GameManager] CompleteLevel → current=1, unlockedNow=5"}));
    EXPECT_EQ(gm().GetUnlockedLevel(), 5);

    gm().ResetProgress();
    EXPECT_TRUE(log().contains("[GameManager] Progress reset → hanya Level 1 terbuka."));
    EXPECT_NE(lw::test::readFile(prefs).find("\"unlockedLevel\": 1"), std::string::npos);
}

TEST_F(Levels, ProgressSurvivesARestart) {
    start({"Scenes/Level01"});
    gm().CompleteLevel();
    w.reset();
    start({"Scenes/Level01"});
    EXPECT_EQ(gm().GetUnlockedLevel(), 2);
}

TEST_F(Levels, ASecondManagerRemovesItselfAndTheFirstKeepsItsLevel) {
    start({"Scenes/Level01"});
    gm().LoadLevel(1);
    w->step();
    lw::SceneObject* first = &gm().object();
    gm().BackToHome();  // the main menu holds another GameManager
    // The first step makes the switch to the menu, and the second leaves the menu's own manager a
    // frame in which to be gone.
    w->step(2);
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_EQ(&gm().object(), first);
    EXPECT_EQ(gm().currentLevel, 1);
    EXPECT_EQ((*w)->findAll<GameManager>().size(), 1u);
    // A count of one shows that the second manager gave way before it initialized.
    EXPECT_EQ(log().count("[GameManager] Initialized. Current Level = 1"), 1);
}

TEST_F(Levels, BackToHomeWithoutAMainMenu) {
    // Built by hand because start() puts a MainMenu in the build list.
    w = std::make_unique<TestWorld>(prefs);
    (*w).addScene("Scenes/Level01", kManager);
    w->compile();
    (*w)->loadFirstScene(0);
    w->step();
    (*w)->time().setTimeScale(0.f);
    gm().BackToHome();
    EXPECT_TRUE(log().contains("[GameManager] Back to Home Menu"));
    EXPECT_TRUE(log().contains("[GameManager] Scene 'MainMenu' belum masuk Build Settings."));
    // Unlike a failed level load, going home resets the time scale even when there is no scene to
    // go to.
    EXPECT_EQ((*w)->time().timeScale(), 1.f);
}

TEST_F(Levels, OpenLevelGoesThroughTheInstanceOrFallsBackToTheSceneName) {
    start({"Scenes/Level01"});
    GameManager* manager = &gm();
    log().clear();
    manager->openLevel(1);  // with an instance: exactly LoadLevel(1)
    EXPECT_EQ(log().messages().back(), "[GameManager] Loading scene: Scenes/Level01");
    w->step();

    GameManager::I = nullptr;  // as if no manager had been registered
    (*w)->time().setTimeScale(0.5f);
    // Level 4 and the scale of 0.5 differ from the 1 and 1.0 that LoadLevel(1) would leave, so a
    // fallback that touched either would show.
    manager->currentLevel = 4;
    manager->openLevel(1);
    EXPECT_EQ(log().messages().back(), "[levelMenu] Fallback load: Level01");
    EXPECT_EQ((*w)->time().timeScale(), 0.5f);
    EXPECT_EQ(manager->currentLevel, 4);
    manager->openLevel(9);
    EXPECT_EQ(log().messages().back(), "[levelMenu] Scene level 9 tidak ada di Build Settings.");
    // The instance is static and outlives this test's world, so it is put back before the world is
    // torn down.
    GameManager::I = manager;
}

TEST_F(Levels, InterstitialRequestsGoToTheAdServiceWhenThereIsOne) {
    start({"Scenes/Level01", "Scenes/Level02"});
    gm().LoadLevel(1);
    w->step();
    // With no ad service registered yet, these calls must simply do their work.
    gm().RetryLevel();
    gm().CompleteLevel();
    gm().LoadNextLevel();
    w->step();
    // No step follows, so the pending scene switches never run and the pointer stays valid to the
    // end.
    auto* ads = (*w)->createObject("Ads")->addComponent<CountingAds>();
    gm().RetryLevel();
    EXPECT_EQ(ads->interstitials, 0) << "Retry asks for no ad";
    gm().CompleteLevel();
    // The current level is 2 and level 3 has no scene, yet this call still counts towards the
    // three requests.
    gm().LoadNextLevel();
    gm().BackToHome();
    EXPECT_EQ(ads->interstitials, 3);
}

TEST_F(Levels, LevelNumbersStopAtTheEndsOfTheIntRange) {
    const int highest = std::numeric_limits<int>::max();
    start({"Scenes/Level01"});
    // One more than this value does not fit in an int, so both the unlock and the next level have
    // to stay at the highest number instead of wrapping to a negative one.
    gm().currentLevel = highest;  // as a scene may set it
    log().clear();
    gm().CompleteLevel();
    EXPECT_TRUE(log().contains(lw::format("[GameManager] Unlock Level {0}", highest)));
    EXPECT_EQ(gm().GetUnlockedLevel(), highest);
    gm().CompleteLevel();  // again: nothing left to raise
    EXPECT_EQ(gm().GetUnlockedLevel(), highest);
    log().clear();
    gm().LoadNextLevel();
    // The next level is the same number again, which has no scene, so the search ends in the usual
    // single error.
    EXPECT_EQ(log().messages(lw::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log().contains(lw::format("[GameManager] Coba load scene: Scenes/Level{0}", highest)));
    EXPECT_EQ(gm().currentLevel, highest);
}

TEST_F(Levels, AStoredLevelBelowOneReadsAsOne) {
    for (const char* stored : {"0", "-7", "-2147483648"}) {
        SCOPED_TRACE(stored);
        // Written before start(), because the stored value has to be there when the new world
        // reads its preferences.
        lw::test::writeFile(prefs, std::string("{\"unlockedLevel\": ") + stored + "}");
        start({"Scenes/Level01"});
        EXPECT_EQ(gm().GetUnlockedLevel(), 1);
        log().clear();
        gm().CompleteLevel();  // level 1 won: level 2 opens, as on a first launch
        EXPECT_TRUE(log().contains("[GameManager] CompleteLevel → current=1, unlockedNow=1"));
        EXPECT_EQ(gm().GetUnlockedLevel(), 2);
        // The old world must be gone before the next round rewrites the file and builds another.
        w.reset();
    }
}

// The levels a build list serves are those LoadLevel finds a scene for, by the same four
// names: padded or not, capital or not, under Scenes/; any other path serves none.
TEST(LevelScenes, TheLevelsABuildListServesAreThoseLoadLevelFinds) {
    struct Case {
        std::vector<std::string> scenes;
        std::vector<int> levels;
    };
    // Levels come back ascending and without duplicates: Level01 and Level1 give one 1. Level007
    // serves none, since level 7 is only looked for as 07 or 7, and a number too large for an int
    // is passed over.
    const Case cases[] = {
        {{"MainMenu", "LevelSelect", "Scenes/Level01", "Scenes/Level02"}, {1, 2}},
        {{"Scenes/level3", "Scenes/Level12", "Scenes/Level7", "Scenes/level05"}, {3, 5, 7, 12}},
        {{"Scenes/Level01", "Scenes/Level1"}, {1}},
        {{"Scenes/Level007", "Level04", "Other/Level06", "Scenes/Level", "Scenes/Level-2", "Scenes/Stage8"}, {}},
        {{"Scenes/Level99999999999999"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameManager::levelsServedBy(c.scenes), c.levels) << testing::PrintToString(c.scenes);
        // Ties the two functions together: a level reported as served must have at least one of
        // its candidate names in the list.
        for (int level : c.levels) {
            // Each one through the names LoadLevel tries, in its order.
            const auto names = GameManager::levelSceneNames(level);
            EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return std::find(c.scenes.begin(), c.scenes.end(), n) != c.scenes.end();
            })) << level;
        }
    }
    EXPECT_EQ(GameManager::levelSceneNames(3),
              (std::vector<std::string>{"Scenes/Level03", "Scenes/Level3", "Scenes/level03", "Scenes/level3"}));
}
