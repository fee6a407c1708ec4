/*
 * Loads the game's real menu scenes and canvas templates from the content directory and presses
 * their buttons by screen position, so layout, draw order and bindings are tested together. The ad
 * manager is taken out of the scenes and the counting double put in its place, and two small level
 * scenes carry the real level canvases. A press finds the object by path, takes the middle of its
 * screen rectangle and sends a click there, so a button that is covered by something else fails
 * the test. As elsewhere, a scene change is seen only after a step.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadingIndicator.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/ScreenFader.h"
#include "tests/menus/CountingAds.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::Button;
using lw::SceneObject;
using lw::UiSystem;
using lw::test::CountingAds;
using lw::test::readFile;
using lw::test::TempDir;
using lw::test::TestWorld;

namespace {

// The path is relative to the content directory set at build time. A file that is missing or not
// valid JSON makes the parse throw, which fails the test that asked for it.
json contentFile(const std::string& rel) { return json::parse(readFile(std::string(LW_CONTENT_DIR) + "/" + rel)); }

// A menu scene's objects without its ad manager, whose place the counting double takes.
json withoutAdManager(json objects) {
    // Only top-level objects are looked at, and one without a name reads as an empty string and is
    // kept.
    json out = json::array();
    for (auto& o : objects)
        if (o.value("name", "") != "AdManager") out.push_back(o);
    return out;
}

// The game's own menu scenes and level canvases, with two stand-in levels that carry the
// canvases, pressed through the real hit test on the headless 1920 x 1080 screen.
struct RealMenus : ::testing::Test {
    // Comes before the world so that it outlives it; the world's prefs file is in here.
    TempDir dir;
    std::unique_ptr<TestWorld> w;
    CountingAds* ads = nullptr;

    // May be called again in the same test: the new world then replaces the old one, and pointers
    // taken from the old one are no longer valid. Prefs stay in the same file between calls.
    void start(int firstScene = 0, int stored = 0) {
        w = std::make_unique<TestWorld>(dir.file("prefs.json"));
        // Needed before ui() is used, which dereferences the UI service.
        w->installServices();
        if (stored) (*w)->prefs().setInt("unlockedLevel", stored);
        ads = &CountingAds::install(w->world());
        w->addTemplate("HUD", contentFile("templates/ui/HUD.json"));
        w->addTemplate("LevelCanvas", contentFile("templates/ui/LevelCanvas.json"));
        w->addTemplate("LevelCanvasFinal", contentFile("templates/ui/LevelCanvasFinal.json"));
        // Scene indexes follow this order: 0 main menu, 1 level select, 2 and 3 the levels. Tests
        // that open a level directly count on it.
        w->addScene("MainMenu", withoutAdManager(contentFile("scenes/MainMenu.json")["objects"]));
        w->addScene("LevelSelect", withoutAdManager(contentFile("scenes/LevelSelect.json")["objects"]));
        w->addScene("Scenes/Level01", json::parse(R"([{"template": "LevelCanvas"}])"));
        // The second level takes the final canvas, whose win screen has no Next button.
        w->addScene("Scenes/Level02", json::parse(R"([{"template": "LevelCanvasFinal"}])"));
        w->compile();
        ASSERT_TRUE((*w)->loadFirstScene(firstScene));
        w->step();
    }
    UiSystem& ui() { return *(*w)->service<UiSystem>(); }
    // A wrong path is recorded as a failure but does not stop the test, so callers that go on to
    // use the object in a longer check assert on it first.
    SceneObject* at(const std::string& path) {
        SceneObject* o = (*w)->findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Presses the middle of the object through the hit test; the button that clicked.
    Button* press(const std::string& path) {
        SceneObject* o = at(path);
        if (!o) return nullptr;
        auto r = ui().screenRect(*o);
        EXPECT_TRUE(r) << path;
        // Null means that nothing was clicked: no object, no rectangle, or a button that refused
        // the press. A test for a locked level uses that as its expected result.
        return r ? ui().clickAt(r->center()) : nullptr;
    }
    std::string activeScene() { return (*w)->scenes().active()->path; }
    lw::MemoryLogSink& log() { return w->log(); }
};

}  // namespace

TEST_F(RealMenus, PlayShowsLoadingThenTheLevelSelect) {
    start();
    // Checked before any press, so warnings here come from loading and drawing the menu.
    EXPECT_TRUE(log().messages(lw::LogLevel::Warning).empty()) << "every sprite is one the game draws";
    EXPECT_EQ(ads->bannerLoads, 1);
    ASSERT_NE(press("Canvas/MainMenu/Play"), nullptr);
    EXPECT_EQ(ads->bannerHides, 1);
    // After the first step the load is under way and the label is visible; the second step brings
    // in the level select.
    w->step();
    EXPECT_TRUE(at("Canvas/Loading/Label")->activeSelf());
    w->step();
    EXPECT_EQ(activeScene(), "LevelSelect");
    // The same path is looked up again because this is the level select's own indicator, which has
    // to be hidden once nothing loads.
    EXPECT_FALSE(at("Canvas/Loading/Label")->activeSelf());
}

TEST_F(RealMenus, QuitAsksToQuit) {
    start();
    ASSERT_NE(press("Canvas/MainMenu/Quit"), nullptr);
    EXPECT_TRUE((*w)->quitRequested());
    EXPECT_TRUE(log().contains("Game is quitting"));
}

TEST_F(RealMenus, LevelButtonsOpenTheirLevelsInOrderAndLockedOnesShowTheirPadlock) {
    // Progress 2 opens levels 1 and 2, so in the loop the padlock is expected from n = 3 on.
    start(0, 2);
    (*w)->scenes().load("LevelSelect");
    w->step();
    for (int n = 1; n <= 5; ++n) {
        std::string path = "Canvas/LevelSelect/Levels/Level" + std::to_string(n);
        EXPECT_EQ(at(path + "/Lock")->activeSelf(), n > 2) << path;
    }
    EXPECT_EQ(press("Canvas/LevelSelect/Levels/Level3"), nullptr) << "locked";
    // Clears what came before, so the first message below belongs to the press on level 2.
    log().clear();
    ASSERT_NE(press("Canvas/LevelSelect/Levels/Level2"), nullptr);
    EXPECT_EQ(log().messages()[0], "[GameManager] Coba load scene: Scenes/Level02");
    w->step();
    EXPECT_EQ(activeScene(), "Scenes/Level02");
    EXPECT_EQ(lw::GameManager::I->currentLevel, 2);
}

TEST_F(RealMenus, ResetAndBackButtons) {
    // With progress 4, the padlock on level 2 is hidden before the reset and shown after it, which
    // is how the test tells a cancelled reset from a real one.
    start(0, 4);
    (*w)->scenes().load("LevelSelect");
    w->step();
    // The reset asks first: no, then yes.
    lw::PauseMenu* cards = lw::PauseMenu::of(w->world());
    // The key is held for one frame and released in the next, so that a second call with the same
    // key counts as a new press.
    auto key = [&](lw::KeyCode k) {
        w->input().feedKey(k, true);
        w->step();
        w->input().feedKey(k, false);
        w->step();
    };
    ASSERT_NE(press("Canvas/LevelSelect/ResetProgress"), nullptr);
    // The button only asks; the card is checked after a frame has run.
    w->step();
    ASSERT_EQ(cards->card(), lw::PauseMenu::Card::ResetConfirm);
    key(lw::KeyCode::Return);  // on Cancel
    EXPECT_EQ(cards->card(), lw::PauseMenu::Card::None);
    EXPECT_FALSE(log().contains("[levelMenu] Progress direset → hanya Level 1 terbuka."));
    EXPECT_FALSE(at("Canvas/LevelSelect/Levels/Level2/Lock")->activeSelf());
    ASSERT_NE(press("Canvas/LevelSelect/ResetProgress"), nullptr);
    w->step();
    // The card opens with Cancel in focus, so one step up is needed to reach the button that does
    // the reset.
    key(lw::KeyCode::UpArrow);
    key(lw::KeyCode::Return);
    EXPECT_TRUE(log().contains("[levelMenu] Progress direset → hanya Level 1 terbuka."));
    EXPECT_TRUE(at("Canvas/LevelSelect/Levels/Level2/Lock")->activeSelf());
    ASSERT_NE(press("Canvas/LevelSelect/Back"), nullptr);
    w->step();
    EXPECT_EQ(activeScene(), "MainMenu");
}

TEST_F(RealMenus, WinScreenButtonsWorkOverTheFadedScreen) {
    start();
    // Entering through the manager means Home has one to call, which is why two ad requests are
    // expected below.
    lw::GameManager::I->LoadLevel(1);
    w->step();
    auto* fader = at("LevelCanvas")->getComponent<lw::ScreenFader>();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->fadeDuration, 7.f);
    ASSERT_TRUE(fader->fadeImage);
    EXPECT_EQ(fader->fadeImage->color, lw::Color::clear()) << "transparent until a fade";
    EXPECT_FALSE(fader->fadeImage->object().activeSelf());
    fader->StartFade();
    // Just past the fade's 7 seconds, so the image has reached full black and covers the screen.
    w->stepSeconds(7.1);
    EXPECT_EQ(fader->fadeImage->color, lw::Color::black());
    // Shown only after the fade has finished, so the press on Home has to get through an opaque
    // image that fills the screen.
    at("LevelCanvas/WinScreen")->setActive(true);
    (*w)->time().setTimeScale(0.f);
    log().clear();
    ASSERT_NE(press("LevelCanvas/WinScreen/Home"), nullptr) << "drawn above the fade image";
    EXPECT_EQ(log().messages()[0], "[UI] Home clicked ✅");
    EXPECT_EQ(ads->interstitials, 2);
    w->step();
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_EQ((*w)->time().timeScale(), 1.f);
}

// Each case gets a fresh world, opened straight in its level, so no level manager exists and the
// buttons do not leave the scene.
TEST_F(RealMenus, EachEndScreenHasItsButtons) {
    struct Case {
        int level;
        const char* screen;
        std::vector<std::string> buttons;
    };
    for (const Case& c : {Case{1, "WinScreen", {"Retry", "Home", "Next"}},
                          Case{1, "GameOverScreen", {"Retry", "Home", "Revive"}}, Case{2, "WinScreen", {"Retry", "Home"}},
                          Case{2, "GameOverScreen", {"Retry", "Home", "Revive"}}}) {
        SCOPED_TRACE(std::string(c.screen) + " of level " + std::to_string(c.level));
        // Level 1 is scene index 2 and level 2 is index 3.
        start(1 + c.level);
        SceneObject* screen = at(std::string("LevelCanvas/") + c.screen);
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->activeSelf());
        screen->setActive(true);
        std::vector<std::string> found;
        // The comparison below is on a list, so the order of the buttons in the canvas counts as
        // well as their names.
        for (Button* b : screen->getComponentsInChildren<Button>()) found.push_back(b->object().name());
        EXPECT_EQ(found, c.buttons);
        for (auto& name : c.buttons) {
            // Each press needs an empty log: the checks read the first message, or count the
            // warnings, of this button alone.
            log().clear();
            // Without a level manager (the level was opened directly) a button only logs.
            ASSERT_NE(press(std::string("LevelCanvas/") + c.screen + "/" + name), nullptr) << name;
            if (name == "Revive")  // and without a player there is nobody to revive
                EXPECT_EQ(log().messages(lw::LogLevel::Warning).size(), 1u);
            else
                EXPECT_EQ(log().messages()[0], "[UI] " + name + " clicked ✅");
        }
    }
}

// Big enough for a thumb, clear of the banner strip at the bottom, and whole on every phone
// shape from 4:3 to 21:9, and in a squarish desktop window.
TEST_F(RealMenus, MenuButtonsAreLargeAndClearOfTheBannerOnEveryScreenShape) {
    struct Shape {
        int w, h;
    };
    for (Shape shape : {Shape{1920, 1080}, Shape{2400, 1080}, Shape{2520, 1080}, Shape{1440, 1080}, Shape{1280, 720},
                         Shape{800, 720}}) {
        for (int scene : {0, 1}) {
            // Progress 5 opens the whole level select, so locked levels play no part in the layout
            // checks.
            start(scene, 5);
            (*w)->service<lw::Screen>()->setSize(shape.w, shape.h);
            SCOPED_TRACE(activeScene() + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h));
            // No step follows the change of size, so the rectangles read below have to be worked
            // out from the new size on request.
            const float fw = static_cast<float>(shape.w), fh = static_cast<float>(shape.h);
            // One canvas unit in pixels, the way the canvas scales.
            const float unit = (*w)->findFirst<lw::Canvas>()->scaleFactor({fw, fh});
            auto buttons = (*w)->findAll<Button>();
            ASSERT_FALSE(buttons.empty());
            std::vector<lw::Rect> seen;
            for (Button* b : buttons) {
                const std::string path = b->object().path();
                auto r = ui().screenRect(b->object());
                ASSERT_TRUE(r) << path;
                EXPECT_GE(r->height(), 100.f * unit) << path;
                EXPECT_GE(r->width(), 100.f * unit) << path;
                // Screen y grows upwards from the bottom edge, so min.y is the height of the
                // button's lower edge above the bottom of the screen.
                EXPECT_GE(r->min.y, 150.f * unit) << path << " sits in the banner strip";
                EXPECT_TRUE(r->min.x >= 0.f && r->max.x <= fw && r->max.y <= fh) << path << " is cut off";
                // The middle must hit the button's own object. A label or image lying over it that
                // takes hits would be returned instead.
                EXPECT_EQ(ui().hitTest(r->center()), &b->object()) << "something covers " << path;
                // Each button is compared with those before it, which covers every pair once. The
                // comparisons are strict, so two buttons that share an edge pass: one ending at x
                // = 200 does not overlap one starting at 200.
                for (const lw::Rect& o : seen)
                    EXPECT_FALSE(r->min.x < o.max.x && o.min.x < r->max.x && r->min.y < o.max.y && o.min.y < r->max.y)
                        << path << " overlaps another button";
                seen.push_back(*r);
            }
        }
    }
}

// A press on a locked level answers: the hint says which level to clear, the card shakes,
// and both settle again.
TEST_F(RealMenus, ALockedLevelPressedSaysWhichLevelToClearFirst) {
    // Progress 2 leaves level 4 locked, and the hint names the level just before it, 4 - 1 = 3,
    // even though level 3 is locked too.
    start(0, 2);
    (*w)->scenes().load("LevelSelect");
    w->step();
    lw::SceneObject* level4 = at("Canvas/LevelSelect/Levels/Level4");
    lw::SceneObject* hint = at("Canvas/LevelSelect/Subtitle");
    ASSERT_TRUE(level4 && hint);
    // The text and position are saved before the press, as the hint and the shake both have to
    // return to exactly these.
    const std::string before = hint->getComponent<lw::Text>()->text;
    const lw::Vec2 home = level4->getComponent<lw::RectElement>()->anchoredPosition;
    auto r = ui().screenRect(*level4);
    ASSERT_TRUE(r);
    // Feeds the mouse itself instead of calling press(): the button goes down in one frame and up
    // in the next, as a real click arrives.
    w->input().feedMousePosition(r->center());
    w->input().feedMouseButton(0, true);
    w->step();
    w->input().feedMouseButton(0, false);
    // A few frames are enough for the answer to appear while the card is still moving; a much
    // longer wait would find it back at rest.
    w->step(3);
    EXPECT_TRUE(log().contains("[levelMenu] Clear level 3 first"));
    EXPECT_EQ(hint->getComponent<lw::Text>()->text, "Clear level 3 first");
    EXPECT_NE(level4->getComponent<lw::RectElement>()->anchoredPosition, home) << "the locked card shakes";
    EXPECT_EQ(activeScene(), "LevelSelect") << "and opens nothing";
    w->step(150);  // past the answer's two seconds
    EXPECT_EQ(hint->getComponent<lw::Text>()->text, before);
    EXPECT_EQ(level4->getComponent<lw::RectElement>()->anchoredPosition, home);
    // An open level still opens.
    ASSERT_NE(press("Canvas/LevelSelect/Levels/Level2"), nullptr);
    // That line is what a refused press on level 2 would have written, by the same rule of naming
    // the level before.
    EXPECT_FALSE(log().contains("[levelMenu] Clear level 1 first"));
}
