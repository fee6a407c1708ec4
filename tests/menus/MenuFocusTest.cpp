// The keyboard and the pad on the content's menus: a ring that reaches every button, presses
// that do what a tap does, and quiet under the drawn cards.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/flow/MenuFocus.h"
#include "game/flow/PauseMenu.h"
#include "tests/support/TestWorld.h"

using lw::Button;
using lw::GamepadButton;
using lw::KeyCode;
using lw::MenuFocus;
using lw::test::TestWorld;

namespace {

struct Menus {
    TestWorld w;
    MenuFocus* focus = nullptr;
    explicit Menus(int unlocked = 1) {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        w->prefs().setInt("unlockedLevel", unlocked);
        EXPECT_TRUE(w->loadFirstScene("MainMenu"));
        w.step();
        focus = MenuFocus::of(w.world());
    }
    std::string scene() { return w->scenes().active()->path; }
    void key(KeyCode k) {
        w.input().feedKey(k, true);
        w.step();
        w.input().feedKey(k, false);
        w.step();
    }
    void pad(GamepadButton b) {
        w.input().feedPadButton(b, true);
        w.step();
        w.input().feedPadButton(b, false);
        w.step();
    }
    std::string focusedName() {
        Button* b = focus->focused();
        return b ? b->object().name() : "";
    }
    // Every button the four ways reach, from the ring's start, by `move` (keys or pad).
    std::set<std::string> reachable(const std::function<void(int)>& move) {
        std::set<std::string> seen{focusedName()};
        std::vector<Button*> todo{focus->focused()};
        while (!todo.empty()) {
            Button* from = todo.back();
            todo.pop_back();
            for (int way = 0; way < 4; ++way) {
                focus->focus(from);
                move(way);
                if (seen.insert(focusedName()).second) todo.push_back(focus->focused());
            }
        }
        return seen;
    }
    std::set<std::string> names() {
        std::set<std::string> out;
        for (Button* b : focus->buttons()) out.insert(b->object().name());
        return out;
    }
};

const KeyCode kArrows[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow};
const GamepadButton kDPad[] = {GamepadButton::DPadUp, GamepadButton::DPadDown, GamepadButton::DPadLeft,
                               GamepadButton::DPadRight};

}  // namespace

// The main menu and the level select, by the arrows and by the D-pad: every button is reached,
// the ring starts on the first one that does something, Enter or south press it.
TEST(MenuFocus, TheKeysAndThePadReachEveryButtonOfTheMainMenuAndTheLevelSelect) {
    Menus m(2);
    ASSERT_TRUE(m.focus);
    EXPECT_EQ(m.names(), (std::set<std::string>{"Play", "Settings", "Quit"}));
    EXPECT_EQ(m.focusedName(), "Play");
    EXPECT_EQ(m.reachable([&](int way) { m.key(kArrows[way]); }), m.names());
    EXPECT_EQ(m.reachable([&](int way) { m.pad(kDPad[way]); }), m.names());
    m.focus->focus(m.w->findByPath("Canvas/MainMenu/Play")->getComponent<Button>());
    m.key(KeyCode::Return);
    m.w.step(2);
    ASSERT_EQ(m.scene(), "LevelSelect");

    const std::set<std::string> all{"Back", "Level1", "Level2", "Level3", "Level4", "Level5", "ResetProgress"};
    EXPECT_EQ(m.names(), all) << "the locked levels too: pressed, they answer";
    EXPECT_EQ(m.reachable([&](int way) { m.key(kArrows[way]); }), all);
    EXPECT_EQ(m.reachable([&](int way) { m.pad(kDPad[way]); }), all);
    // Along the row of levels, left to right.
    m.focus->focus(m.w->findByPath("Canvas/LevelSelect/Levels/Level1")->getComponent<Button>());
    m.key(KeyCode::RightArrow);
    EXPECT_EQ(m.focusedName(), "Level2");
    m.pad(GamepadButton::South);
    m.w.step(2);
    EXPECT_EQ(m.scene(), "Scenes/Level02") << "south opens the open level in the ring";
}

// A locked level pressed by the keys answers as a tap does: the knock, the line, no level.
TEST(MenuFocus, ALockedLevelPressedWithTheKeysKnocksAndSaysWhichLevelToClear) {
    Menus m(1);
    m.focus->focus(m.w->findByPath("Canvas/MainMenu/Play")->getComponent<Button>());
    m.key(KeyCode::Return);
    m.w.step(2);
    ASSERT_EQ(m.scene(), "LevelSelect");
    auto* rec = m.w->service<lw::AudioService>()->recorder();
    ASSERT_TRUE(rec);
    m.focus->focus(m.w->findByPath("Canvas/LevelSelect/Levels/Level3")->getComponent<Button>());
    m.key(KeyCode::Return);
    int knocks = 0;
    for (const auto& r : rec->records()) knocks += r.clip == "LockedKnock";
    EXPECT_EQ(knocks, 1);
    EXPECT_TRUE(m.w.log().contains("[levelMenu] Clear level 2 first"));
    EXPECT_EQ(m.scene(), "LevelSelect");
}

// The win and the game-over screens over a level: the ring goes through their buttons only
// (not the on-screen controls under them), and a press works the one in it.
TEST(MenuFocus, TheEndScreensButtonsAreReachedAndPressedWithThePad) {
    struct Case {
        const char* screen;
        std::set<std::string> buttons;
    };
    for (const Case& c : {Case{"WinScreen", {"Retry", "Home", "Next"}}, Case{"GameOverScreen", {"Retry", "Home", "Revive"}}}) {
        SCOPED_TRACE(c.screen);
        Menus m(1);
        lw::GameManager::I->LoadLevel(1);
        m.w.step(2);
        EXPECT_TRUE(m.focus->buttons().empty()) << "in play the arrows are the player's";
        m.w->findByPath(std::string("LevelCanvas/") + c.screen)->setActive(true);
        m.w.step();
        EXPECT_EQ(m.names(), c.buttons);
        EXPECT_EQ(m.reachable([&](int way) { m.pad(kDPad[way]); }), c.buttons);
        EXPECT_EQ(m.reachable([&](int way) { m.key(kArrows[way]); }), c.buttons);
        m.focus->focus(m.w->findByPath(std::string("LevelCanvas/") + c.screen + "/Home")->getComponent<Button>());
        m.pad(GamepadButton::South);
        m.w.step(2);
        EXPECT_EQ(m.scene(), "MainMenu");
    }
}

// Under a drawn card the menu hears nothing: Enter on the quit question's Cancel closes the
// card and does not press the main menu's button too.
TEST(MenuFocus, ADrawnCardKeepsItsKeysFromTheMenuUnderIt) {
    Menus m;
    lw::PauseMenu* cards = lw::PauseMenu::of(m.w.world());
    m.key(KeyCode::Escape);
    ASSERT_EQ(cards->card(), lw::PauseMenu::Card::QuitConfirm);
    EXPECT_TRUE(m.focus->buttons().empty());
    m.key(KeyCode::Return);  // Cancel
    EXPECT_EQ(cards->card(), lw::PauseMenu::Card::None);
    EXPECT_EQ(m.scene(), "MainMenu") << "Play was not pressed under the card";
    EXPECT_FALSE(m.w->quitRequested());
    EXPECT_EQ(m.focusedName(), "Play");
}

// Every drawn card by the pad alone: the D-pad reaches each of its buttons (the settings' Back
// sideways from the page turn beside it) and east closes it.
TEST(MenuFocus, TheDPadReachesEveryButtonOfEveryDrawnCard) {
    Menus m(2);
    lw::PauseMenu* cards = lw::PauseMenu::of(m.w.world());
    auto reached = [&] {
        std::set<std::string> seen;
        const auto items = cards->items();
        for (size_t i = 0; i <= items.size(); ++i) {
            seen.insert(items[static_cast<size_t>(cards->focus())]);
            m.pad(GamepadButton::DPadDown);
        }
        // The settings' last row: Back beside the page turn.
        while (cards->focus() != static_cast<int>(items.size()) - 2) m.pad(GamepadButton::DPadDown);
        m.pad(GamepadButton::DPadRight);
        seen.insert(items[static_cast<size_t>(cards->focus())]);
        return seen == std::set<std::string>(items.begin(), items.end());
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        lw::PauseMenu::Card card;
    };
    const Case cases[] = {
        {"quit question", [&] { m.pad(GamepadButton::East); }, lw::PauseMenu::Card::QuitConfirm},
        {"settings", [&] { cards->openSettings(); }, lw::PauseMenu::Card::Settings},
        {"reset question", [&] {
             m.w->scenes().load("LevelSelect");
             m.w.step(2);
             cards->askResetProgress();
         }, lw::PauseMenu::Card::ResetConfirm},
        {"pause card", [&] {
             lw::GameManager::I->LoadLevel(1);
             m.w.step(2);
             m.pad(GamepadButton::Start);
         }, lw::PauseMenu::Card::Pause},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        m.w.step();
        ASSERT_EQ(cards->card(), c.card);
        EXPECT_TRUE(reached());
        if (c.card == lw::PauseMenu::Card::Settings) {
            cards->press(static_cast<int>(cards->items().size()) - 2);  // the second page
            m.w.step();
            EXPECT_EQ(cards->settingsPage(), 1);
            EXPECT_TRUE(reached());
        }
        m.pad(GamepadButton::East);
        EXPECT_EQ(cards->card(), lw::PauseMenu::Card::None);
    }
}
