// The pause card and the back key in each scene, on the shipped content.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"
#include "engine/ui/UiSystem.h"
#include "game/zombies/Enemy.h"
#include "kits/OnScreenJoystick.h"
#include "tests/support/TestWorld.h"

using lw::GamepadButton;
using lw::KeyCode;
using lw::PauseMenu;
using lw::test::TestWorld;

namespace {

// What runs on the clocks beside the game's own: a routine on real time, a delayed call on
// game time and a timed destroy.
class PauseClocks : public lw::Component {
public:
    // Counted by tick() alone, so a test can tell how far the real-time routine has got by
    // comparing two readings.
    int realTicks = 0;
    int fired = 0;
    // Never returns: each pass sleeps 0.1 s of real time and then counts, so about ten counts come
    // from a second of running play.
    lw::Routine tick() {
        for (;;) {
            co_await lw::WaitRealSeconds{0.1f};
            ++realTicks;
        }
    }
    void Fire() { ++fired; }
};

// A game on the real content, standing in the main menu, with helpers that feed input and step the
// world themselves. Because the helpers step, calling one moves the frame count and lets the world
// run on; a test that needs exact frames feeds the input by hand.
struct ShippedGame {
    TestWorld w;
    PauseMenu* menu = nullptr;
    // The order matters: services, then content, then the first scene, and one step before the
    // menu is looked up. The check is an EXPECT because a fatal ASSERT returns from its function,
    // which a constructor does not allow.
    ShippedGame() {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(w->loadFirstScene("MainMenu"));
        w.step();
        menu = PauseMenu::of(w.world());
    }
    // The level is unlocked in the preferences before it is asked for; the step afterwards lets
    // the scene change take place.
    void openLevel(int n) {
        w->prefs().setInt("unlockedLevel", n);
        lw::GameManager::I->LoadLevel(n);
        w.step();
    }
    // With no active scene this gives an empty name, so a comparison fails plainly instead of
    // reading through null.
    std::string scene() { return w->scenes().active() ? w->scenes().active()->name : ""; }
    // Press and release get a step of their own, so a call costs two frames and leaves the key up,
    // ready to be pressed afresh by the next call.
    void key(KeyCode k) {
        w.input().feedKey(k, true);
        w.step();
        w.input().feedKey(k, false);
        w.step();
    }
    void pad(GamepadButton b) {
        w.input().feedGamepadConnected(true);
        w.input().feedPadButton(b, true);
        w.step();
        w.input().feedPadButton(b, false);
        w.step();
    }
    // Touches the middle of the rectangle: min (100, 40) and max (180, 80) give (140, 60). The
    // finger goes down and up at the same point, one step apart.
    void tap(lw::Rect r) {
        const lw::Vec2 at = (r.min + r.max) * 0.5f;
        w.input().feedTouch(7, lw::TouchPhase::Began, at);
        w.step();
        w.input().feedTouch(7, lw::TouchPhase::Ended, at);
        w.step();
    }
    // Positions are compared as whole lists, so a zombie added or removed shows up as well as one
    // that moved.
    std::vector<lw::Vec3> zombies() {
        std::vector<lw::Vec3> out;
        for (lw::Enemy* e : w->findAll<lw::Enemy>()) out.push_back(e->object().transform().position());
        return out;
    }
};

}  // namespace

// Gives Fire the name by which invoke("Fire", ...) below asks for it.
LW_REGISTER_LOCAL_AS(PauseClocks, PauseClocks) { t.op("Fire", &PauseClocks::Fire); }

TEST(PauseMenu, PausedTheWorldStandsStillAndGoesOnFromWhereItWas) {
    ShippedGame g;
    g.openLevel(1);
    ASSERT_TRUE(g.menu->inLevel());
    g.w.stepSeconds(4.0);  // the first wave is out and walking
    ASSERT_FALSE(g.zombies().empty());

    lw::SceneObject* o = g.w->createObject("Clocks");
    auto* clocks = o->addComponent<PauseClocks>();
    clocks->startRoutine(clocks->tick());
    // Both half-second delays start here, and the three steps below use up about 0.05 s, so both
    // are still pending when the pause opens.
    clocks->invoke("Fire", 0.5f);
    lw::SceneObject* fuse = g.w->createObject("Fuse");
    g.w->destroy(fuse, 0.5f);
    lw::Ref<lw::SceneObject> fuseRef(fuse);
    g.w.step(3);

    auto* audio = g.w->service<lw::AudioService>();
    ASSERT_TRUE(audio && audio->recorder());
    const auto walking = g.zombies();
    const double game = g.w->time().time(), real = g.w->time().realTime();
    const int ticks = clocks->realTicks;
    // Read before the Escape step, hence 181 further down: one frame that opens the card and 180
    // spent under it.
    const int64_t frame = g.w->time().frameCount();

    // Fed by hand rather than through key(), whose second step would run before the readings
    // below. The release waits for the first paused step.
    g.w.input().feedKey(KeyCode::Escape, true);
    g.w.step();
    g.w.input().feedKey(KeyCode::Escape, false);
    ASSERT_TRUE(g.menu->paused());
    // The baselines are read after the step that opened the card, so whatever that frame added is
    // not taken for movement during the pause.
    const double gamePaused = g.w->time().time(), realPaused = g.w->time().realTime();
    const auto stood = g.zombies();
    // Six times the half-second delays, so a delayed call or destroy that ran on under the card
    // would have gone off by now.
    g.w.step(180);  // three seconds paused
    EXPECT_TRUE(g.menu->paused());
    EXPECT_TRUE(audio->recorder()->paused()) << "the sound stands with the game";
    EXPECT_EQ(g.w->time().time(), gamePaused) << "game time, which the ad cooldown counts, stands";
    EXPECT_EQ(g.w->time().realTime(), realPaused);
    EXPECT_EQ(g.w->time().frameCount(), frame + 181) << "the frames count, so a script can reach the card";
    EXPECT_EQ(g.zombies(), stood) << "no zombie walks";
    // One tick of slack, because the count was read before the opening step, which may have
    // completed a wait.
    EXPECT_LE(clocks->realTicks, ticks + 1) << "the routine on real time waits";
    const int ticksPaused = clocks->realTicks;
    EXPECT_EQ(clocks->fired, 0) << "the delayed call waits";
    EXPECT_TRUE(fuseRef) << "the timed destroy waits";
    EXPECT_EQ(g.w->time().timeScale(), 1.f) << "the pause leaves the time scale alone";

    g.key(KeyCode::Escape);
    EXPECT_FALSE(g.menu->paused());
    EXPECT_FALSE(audio->recorder()->paused());
    // Longer than what is left of the two delays, about 0.45 s, so both must have run out by the
    // end.
    g.w.stepSeconds(1.0);
    EXPECT_GT(clocks->realTicks, ticksPaused);
    EXPECT_EQ(clocks->fired, 1);
    EXPECT_FALSE(fuseRef);
    EXPECT_NE(g.zombies(), stood) << "the zombies walk on";
    EXPECT_GT(g.w->time().time(), game);
    EXPECT_GT(g.w->time().realTime(), real);
    (void)walking;
}

TEST(PauseMenu, EveryWayInOpensTheCardAndEveryWayOutClosesIt) {
    ShippedGame g;
    g.w->setFocus(true);  // a desktop window: play locks the cursor to the view
    g.openLevel(1);
    // The actions capture the game by reference and run later, so the list must not outlive it.
    struct Way {
        const char* name;
        std::function<void()> in, out;
    };
    const std::vector<Way> ways{
        {"Escape", [&] { g.key(KeyCode::Escape); }, [&] { g.key(KeyCode::Escape); }},
        {"the back key", [&] { g.key(KeyCode::Back); }, [&] { g.key(KeyCode::Back); }},
        {"the pad's Start, then east", [&] { g.pad(GamepadButton::Start); }, [&] { g.pad(GamepadButton::East); }},
        {"the pause button, then Resume tapped", [&] { g.tap(g.menu->pauseButton()); }, [&] { g.tap(g.menu->itemRect(0)); }},
        {"Start, then Enter on Resume", [&] { g.pad(GamepadButton::Start); }, [&] { g.key(KeyCode::Return); }},
    };
    // The ways share one game, each starting from the play the one before returned to; a way that
    // fails to close the card therefore spoils those after it.
    for (const Way& way : ways) {
        way.in();
        EXPECT_TRUE(g.menu->paused()) << way.name;
        EXPECT_FALSE(g.w.input().cursorLocked()) << way.name << ": the cursor is free on the card";
        way.out();
        EXPECT_FALSE(g.menu->paused()) << way.name;
        EXPECT_TRUE(g.w.input().cursorLocked()) << way.name << ": back in play the view has the desktop cursor";
    }
}

// Over a win or game-over screen the match is over: no way in opens the pause card, and the
// pause button is not there to press.
TEST(PauseMenu, NothingPausesOverAnEndScreen) {
    // A new game for each screen, so nothing left by the first can decide the result of the
    // second.
    for (const char* screen : {"WinScreen", "GameOverScreen"}) {
        ShippedGame g;
        g.openLevel(1);
        // Focus is given first so that taking it away below is a real loss, one more way in that
        // must be refused.
        g.w->setFocus(true);
        g.w->findByPath(std::string("LevelCanvas/") + screen)->setActive(true);
        g.w.step();
        g.key(KeyCode::Escape);
        g.pad(GamepadButton::Start);
        g.tap(g.menu->pauseButton());
        g.w->setFocus(false);
        g.w.step();
        EXPECT_FALSE(g.menu->paused()) << screen;
        // The counter-check: the same Escape works once the screen is hidden, so the refusals
        // above came from the screen and not from input that never arrived.
        g.w->findByPath(std::string("LevelCanvas/") + screen)->setActive(false);
        g.w->setFocus(true);
        g.w.step();
        g.key(KeyCode::Escape);
        EXPECT_TRUE(g.menu->paused()) << screen << ": with the screen gone, Escape pauses again";
    }
}

TEST(PauseMenu, LosingTheFocusPausesAndTheGameStaysPausedWhenItComesBack) {
    ShippedGame g;
    g.openLevel(1);
    g.w->setFocus(true);
    g.w.step();
    g.w->setFocus(false);
    g.w.step();
    EXPECT_TRUE(g.menu->paused());
    g.w->setFocus(true);
    g.w.step(30);
    EXPECT_TRUE(g.menu->paused()) << "until the player resumes";
    g.key(KeyCode::Return);
    EXPECT_FALSE(g.menu->paused());
}

TEST(PauseMenu, TheKeysAndThePadMoveTheFocusAndHomeLeavesTheLevel) {
    ShippedGame g;
    g.openLevel(1);
    g.key(KeyCode::Escape);
    // The order is relied on elsewhere too: itemRect(0) is tapped as Resume, and Home is reached
    // below as index 2.
    ASSERT_EQ(g.menu->items(), (std::vector<std::string>{"Resume", "Settings", "Home"}));
    EXPECT_EQ(g.menu->focus(), 0);
    // Keys and pad move one shared focus: 0 to 1 by key, 1 to 2 by pad, then round to 0, and up
    // again from 0 to 2.
    g.key(KeyCode::DownArrow);
    EXPECT_EQ(g.menu->focus(), 1);
    g.pad(GamepadButton::DPadDown);
    EXPECT_EQ(g.menu->focus(), 2);
    g.pad(GamepadButton::DPadDown);
    EXPECT_EQ(g.menu->focus(), 0) << "round from the last to the first";
    g.pad(GamepadButton::DPadUp);
    EXPECT_EQ(g.menu->focus(), 2);
    g.pad(GamepadButton::South);
    EXPECT_FALSE(g.menu->paused());
    // Leaving may show an interstitial first, which holds the world until it closes.
    for (int i = 0; i < 1200 && g.scene() != "MainMenu"; ++i) g.w.step();
    // The loop gives up after 1200 steps, about 20 seconds, so a level that is never left fails
    // here instead of hanging.
    EXPECT_EQ(g.scene(), "MainMenu");
    EXPECT_FALSE(g.menu->inLevel());
}

TEST(PauseMenu, BackOnTheLevelSelectGoesBackAndOnTheMainMenuAsksFirst) {
    ShippedGame g;
    ASSERT_EQ(g.scene(), "MainMenu");
    g.w->scenes().load(1);
    g.w.step(2);
    ASSERT_NE(g.scene(), "MainMenu");
    g.key(KeyCode::Back);
    g.w.step();
    EXPECT_EQ(g.scene(), "MainMenu");

    g.key(KeyCode::Escape);
    ASSERT_EQ(g.menu->card(), PauseMenu::Card::QuitConfirm);
    // Looked up through the focus rather than by a fixed index, so the check holds wherever Cancel
    // stands in the list.
    EXPECT_EQ(g.menu->items()[static_cast<size_t>(g.menu->focus())], "Cancel") << "the question starts on No";
    g.key(KeyCode::Return);
    EXPECT_EQ(g.menu->card(), PauseMenu::Card::None);
    EXPECT_FALSE(g.w->quitRequested());
    // East has two meanings here: on the bare main menu it raises the question, and with the
    // question up it dismisses it.
    g.pad(GamepadButton::East);
    ASSERT_EQ(g.menu->card(), PauseMenu::Card::QuitConfirm);
    g.pad(GamepadButton::East);
    EXPECT_EQ(g.menu->card(), PauseMenu::Card::None) << "east closes the question";
    g.key(KeyCode::Back);
    // One move up leaves Cancel for the item that quits. No quit was requested after the earlier
    // Return, so the request below comes from this last press.
    g.key(KeyCode::UpArrow);
    g.key(KeyCode::Return);
    EXPECT_TRUE(g.w->quitRequested());
}

// The thumb on the stick when the pause opens lifts under the card, where the UI hears
// nothing: the stick is let go as the card opens, so nobody walks by himself after Resume.
TEST(PauseMenu, AControlHeldWhenThePauseOpensIsLetGo) {
    // Built by hand, since ShippedGame makes its world without these arguments.
    TestWorld w("", 1, true);
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    ASSERT_TRUE(w->loadFirstScene("MainMenu"));
    w.step();
    lw::GameManager::I->LoadLevel(1);
    w.step(2);
    PauseMenu* menu = PauseMenu::of(w.world());
    auto* ui = w->service<lw::UiSystem>();
    lw::SceneObject* stick = w->findByPath("LevelCanvas/HUD/MobileUI/MoveStick");
    ASSERT_TRUE(stick && ui);
    auto* joystick = stick->getComponent<lw::OnScreenJoystick>();
    ASSERT_TRUE(joystick);
    const auto r = ui->screenRect(*stick);
    ASSERT_TRUE(r);
    const lw::Vec2 at = r->center();
    w.input().feedTouch(1, lw::TouchPhase::Began, at);
    w.step();
    // Dragged 60 off centre, so that the centred value at the end has something to undo.
    w.input().feedTouch(1, lw::TouchPhase::Moved, at + lw::Vec2{0.f, 60.f});
    w.step();
    ASSERT_TRUE(joystick->held());
    // A second finger presses pause while finger 1 stays down on the stick.
    w.input().feedTouch(2, lw::TouchPhase::Began, (menu->pauseButton().min + menu->pauseButton().max) * 0.5f);
    w.step();
    ASSERT_TRUE(menu->paused());
    // Finger 1 has not been lifted yet, so it is the opening of the card that released the stick.
    EXPECT_FALSE(joystick->held());
    w.input().feedTouch(1, lw::TouchPhase::Ended, at + lw::Vec2{0.f, 60.f});
    w.input().feedTouch(2, lw::TouchPhase::Ended, (menu->pauseButton().min + menu->pauseButton().max) * 0.5f);
    w.step();
    w.input().feedKey(KeyCode::Escape, true);
    w.step();
    w.input().feedKey(KeyCode::Escape, false);
    // A few frames of play after resuming, in which a stick still held or off centre would show.
    w.step(3);
    EXPECT_FALSE(menu->paused());
    EXPECT_FALSE(joystick->held());
    EXPECT_EQ(joystick->value(), (lw::Vec2{})) << "the stick stands centred";
}
