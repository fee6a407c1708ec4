#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/PointerCard.h"
#include "game/controls/FieldkitInputs.h"
#include "game/controls/IVirtualJoystick.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::FieldkitInputs;
using lw::InputValue;
using lw::TouchPhase;
using lw::Vec2;
using lw::test::TestWorld;

namespace {

// A custom joystick the way a scene would supply one.
class TestStick : public lw::Component, public lw::IVirtualJoystick {
public:
    // The axes differ in size and sign, so a swapped or negated axis would show. Both values are
    // exact in binary, which lets the joystick test compare with EXPECT_EQ.
    Vec2 deflection{0.25f, -0.5f};
    Vec2 Value() const override { return deflection; }
};
class NotAStick : public lw::Component {};

}  // namespace

LW_REGISTER_LOCAL_AS(TestStick, TestStick) {}
LW_REGISTER_LOCAL_AS(NotAStick, NotAStick) {}

namespace {

// The player's input state beside an on-screen controls root and a look area covering the
// right half of the (1920 x 1080 headless) screen.
struct Rig {
    TestWorld w;
    // Points into the world held by w, so it is usable only as long as the Rig lives.
    FieldkitInputs* in = nullptr;

    explicit Rig(bool mobileInScene, bool mobileFlag = false, const char* stick = "Stick/Yes")
        : w("", 1, mobileFlag) {
        w.installServices();
        w.addScene("Level", json::array({
            {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {
                {{"name", "MobileUI"}},
                {{"name", "LookArea"}, {"components", {{{"type", "RectElement"}, {"anchorMin", {0.5, 0}},
                                                        {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}}}}}},
            {{"name", "Stick"}, {"children", {{{"name", "Yes"}, {"components", {{{"type", "TestStick"}}}}},
                                              {{"name", "No"}, {"components", {{{"type", "NotAStick"}}}}}}}},
            {{"name", "Player"}, {"components", {{{"type", "FieldkitInputs"}, {"useMobileControls", mobileInScene},
                                                  {"mobileUI", "Canvas/MobileUI"}, {"virtualJoystick", stick},
                                                  {"touchLookArea", "Canvas/LookArea"}}}}},
        }));
        w.compile();
        w->loadFirstScene(0);
        in = w->findActive("Player")->getComponent<FieldkitInputs>();
    }
    lw::Input& input() { return w.input(); }
    bool mobileUIShown() { return w->findByPath("Canvas/MobileUI")->activeSelf(); }
    void cursor(bool locked, bool visible) {
        input().setCursorLocked(locked);
        input().setCursorVisible(visible);
    }
    bool locked() { return input().cursorLocked(); }
    bool visible() { return input().cursorVisible(); }
};

// The second member is true as soon as one axis is off zero, so vec(0, 0) stands for a released
// control.
InputValue vec(float x, float y) { return {{x, y}, x != 0.f || y != 0.f}; }
InputValue button(bool down) { return {{down ? 1.f : 0.f, 0.f}, down}; }

}  // namespace

TEST(FieldkitInputs, FirstFrameFollowsTheScenesMode) {
    {
        Rig r(true);
        // Starts from the opposite of the expected result; a frame that did nothing would leave
        // the cursor locked and hidden and fail the checks.
        r.cursor(true, false);
        r.w.step();
        EXPECT_TRUE(r.mobileUIShown());
        EXPECT_FALSE(r.locked());  // freed although no change of mode happened before
        EXPECT_TRUE(r.visible());
    }
    {
        Rig r(false);
        // The cursor starts free, so a first frame that applied the desktop state would lock it
        // and be noticed.
        r.cursor(false, true);
        r.w.step();
        EXPECT_FALSE(r.mobileUIShown());
        EXPECT_FALSE(r.locked());  // desktop mode leaves the cursor to the next focus or mode change
        EXPECT_TRUE(r.visible());
    }
    {
        Rig r(false, /*mobileFlag=*/true);  // lastwave --mobile
        // Checked before any step: the flag has already overridden the scene's false when loading
        // is done.
        EXPECT_TRUE(r.in->useMobileControls);
        r.w.step();
        EXPECT_TRUE(r.mobileUIShown());
    }
}

TEST(FieldkitInputs, ModeChangesMoveTheCursorOncePerChange) {
    Rig r(false);
    r.w.step();
    // No step follows before the checks, so the toggle itself must show the controls and free the
    // cursor.
    r.in->ToggleMobileControls(true);
    EXPECT_TRUE(r.mobileUIShown());
    EXPECT_FALSE(r.locked());
    EXPECT_TRUE(r.visible());
    r.w.step();

    r.in->ToggleMobileControls(false);
    EXPECT_FALSE(r.mobileUIShown());
    EXPECT_TRUE(r.locked());
    EXPECT_FALSE(r.visible());
    r.w.step();  // the frame sees the change from mobile and applies the desktop state again
    EXPECT_TRUE(r.locked());

    // Once applied, the per-frame step leaves the cursor alone.
    r.cursor(false, true);
    r.w.step(3);
    EXPECT_FALSE(r.locked());

    // A mode set straight on the field: the next frame adjusts the cursor and the controls.
    r.in->useMobileControls = true;
    // Locks the cursor by hand so that the coming frame has something to undo; it was free
    // already, and the check would otherwise prove nothing.
    r.cursor(true, false);
    r.w.step();
    EXPECT_TRUE(r.mobileUIShown());
    EXPECT_FALSE(r.locked());
    // cursorLocked on the component is the wish for desktop mode, not the current cursor state.
    // With it off, the switch to desktop still hides the mobile controls but leaves the cursor
    // free.
    r.in->cursorLocked = false;
    r.in->useMobileControls = false;
    r.w.step();
    EXPECT_FALSE(r.mobileUIShown());
    EXPECT_FALSE(r.locked());  // the desktop state with cursorLocked off: free
    EXPECT_TRUE(r.visible());
}

TEST(FieldkitInputs, FocusAppliesTheDesktopCursorOnlyInDesktopMode) {
    // Gaining and losing focus must both lock and hide the cursor. A new Rig per round keeps the
    // first result from leaking into the second.
    for (bool gained : {true, false}) {
        Rig r(false);
        r.w.step();
        r.cursor(false, true);
        r.w->setFocus(gained);
        EXPECT_TRUE(r.locked()) << gained;
        EXPECT_FALSE(r.visible()) << gained;
    }
    Rig m(true);
    m.w.step();
    m.cursor(true, false);
    m.w->setFocus(true);
    m.w->setFocus(false);
    EXPECT_TRUE(m.locked());  // mobile mode: untouched
}

// Cards that need the pointer (the end screens) hold the cursor free while they are shown:
// focus events and a switch back to desktop mode leave it free until the last card goes,
// and from then on the desktop state applies again at the next focus event.
TEST(FieldkitInputs, ShownPointerCardsKeepTheCursorFreeUntilTheLastGoes) {
    Rig r(false);
    r.w.step();
    r.w->setFocus(true);
    ASSERT_TRUE(r.locked());
    lw::SceneObject* first = r.w->createObject("FirstCard");
    first->addComponent<lw::PointerCard>();
    EXPECT_FALSE(r.locked());  // showing a card frees the cursor
    EXPECT_TRUE(r.visible());
    lw::SceneObject* second = r.w->createObject("SecondCard");
    second->addComponent<lw::PointerCard>();
    first->setActive(false);  // one card hidden, the other still up
    for (bool gained : {false, true}) {
        r.w->setFocus(gained);
        EXPECT_FALSE(r.locked()) << gained;
        EXPECT_TRUE(r.visible()) << gained;
    }
    r.in->ToggleMobileControls(true);
    r.in->ToggleMobileControls(false);
    r.w.step();
    EXPECT_FALSE(r.locked()) << "a switch back to desktop mode";
    r.w->destroy(second);
    r.w.step();
    EXPECT_FALSE(r.locked());  // the last card going does not lock the cursor by itself
    r.w->setFocus(true);
    EXPECT_TRUE(r.locked());
    EXPECT_FALSE(r.visible());
    first->setActive(true);  // shown again: it holds the cursor again
    EXPECT_FALSE(r.locked());
}

TEST(FieldkitInputs, MobileModeDiscardsMoveAndLookCallbacksOnly) {
    Rig r(true);
    r.w.step();
    // The step above let the joystick write {0.25, -0.5} into move; clearing it removes that value
    // before the callbacks run.
    r.in->move = {};
    r.in->OnMove(vec(1, 0));
    r.in->OnLook(vec(3, 4));
    // Buttons go through the same named-action entry as move and look, but mobile mode lets them
    // pass.
    r.in->onInputAction("jump", button(true));
    r.in->onInputAction("sprint", button(true));
    EXPECT_EQ(r.in->look, Vec2{});
    EXPECT_TRUE(r.in->jump);
    EXPECT_TRUE(r.in->sprint);

    // From here no frame is stepped, so the values below come from the callbacks alone.
    r.in->ToggleMobileControls(false);
    r.in->onInputAction("move", vec(0, 1));
    r.in->onInputAction("look", vec(2, -1));
    EXPECT_EQ(r.in->move, (Vec2{0, 1}));
    EXPECT_EQ(r.in->look, (Vec2{2, -1}));
    r.in->onInputAction("jump", button(false));
    EXPECT_FALSE(r.in->jump);
    // With this off, OnLook ignores its input and look keeps {2, -1}; it is not reset to zero.
    r.in->cursorInputForLook = false;
    r.in->OnLook(vec(9, 9));
    EXPECT_EQ(r.in->look, (Vec2{2, -1}));
}

TEST(FieldkitInputs, TheJoystickDrivesMoveOnlyWhenItIsOne) {
    Rig r(true);
    r.w.step();
    EXPECT_EQ(r.in->move, (Vec2{0.25f, -0.5f}));  // stored as it is: no multiplier
    // The path resolves to an object whose component is no joystick. That is accepted at load, and
    // the per-frame step then leaves move to other writers.
    Rig n(true, false, "Stick/No");
    n.in->MoveInput({0.7f, 0.1f});  // what the on-screen controls kit wrote
    n.w.step(2);
    EXPECT_EQ(n.in->move, (Vec2{0.7f, 0.1f}));
}

// One finger's (or two fingers') story over the look area on the right half of the screen.
TEST(FieldkitInputs, TouchLookFollowsTheFirstFingerThatWentDownInside) {
    struct Feed {
        // Tells fingers apart; the events of one finger carry the same id from Began to Ended or
        // Canceled.
        int id;
        TouchPhase phase;
        // Screen pixels with y growing upward. The look area spans x from 960 to 1920, so 1200 is
        // inside and 800 outside.
        Vec2 at;
    };
    struct Frame {
        // All of these are fed before one step, so they belong to the same frame. An empty list is
        // a finger that stays where it is.
        std::vector<Feed> feeds;
        std::optional<Vec2> look;  // expected after the frame; none: unchanged from before
        const char* what;
    };
    auto run = [](const std::vector<Frame>& frames, const char* story) {
        Rig r(true);
        r.w.step();
        for (size_t i = 0; i < frames.size(); ++i) {
            // Must be read before the step, since a frame without an expected look is compared
            // with this value.
            const Vec2 before = r.in->look;
            for (auto& f : frames[i].feeds) r.input().feedTouch(f.id, f.phase, f.at);
            r.w.step();
            const Vec2 want = frames[i].look.value_or(before);
            EXPECT_NEAR(r.in->look.x, want.x, 1e-4f) << story << ": frame " << i << ": " << frames[i].what;
            EXPECT_NEAR(r.in->look.y, want.y, 1e-4f) << story << ": frame " << i << ": " << frames[i].what;
        }
    };
    using P = TouchPhase;
    // The turn is 0.2 per pixel with y reversed: from (1200, 500) to (1250, 480) gives 50 * 0.2 =
    // 10 and -20 * -0.2 = 4. While the finger is outside, {10, 0} stays in force and the last
    // inside sample stays (1300, 480), so the return to (1310, 500) gives {2, -4}.
    run({{{{1, P::Began, {1200, 500}}}, std::nullopt, "down inside: tracking, no turn yet"},
         {{{1, P::Moved, {1250, 480}}}, Vec2{10, 4}, "50 px right, 20 px down"},
         {{}, Vec2{0, 0}, "held still"},
         {{{1, P::Moved, {1300, 480}}}, Vec2{10, 0}, "moving again"},
         {{{1, P::Moved, {800, 480}}}, std::nullopt, "slid out: keeps turning at the last rate"},
         {{{1, P::Moved, {700, 300}}}, std::nullopt, "still out"},
         {{{1, P::Moved, {1310, 500}}}, Vec2{2, -4}, "back in: the delta spans from the last inside sample"},
         {{{1, P::Ended, {1310, 500}}}, Vec2{0, 0}, "lifted inside"}},
        "one finger");
    // The lift is honoured outside the area too; without that the look would go on turning at -10
    // after the finger has gone.
    run({{{{1, P::Began, {1200, 500}}}, std::nullopt, "down inside"},
         {{{1, P::Moved, {1150, 500}}}, Vec2{-10, 0}, "left"},
         {{{1, P::Moved, {300, 500}}}, std::nullopt, "out"},
         {{{1, P::Ended, {300, 500}}}, Vec2{0, 0}, "lifted outside still resets"}},
        "lift outside");
    // Tracking depends on where the finger went down: x = 500 is left of the area, and sliding in
    // later does not start it.
    run({{{{1, P::Began, {500, 500}}}, std::nullopt, "down outside"},
         {{{1, P::Moved, {1200, 500}}}, std::nullopt, "slides in: not tracked"},
         {{{1, P::Moved, {1300, 500}}}, std::nullopt, "moves inside: still nothing"}},
        "began outside");
    // Only the first touch in the list is examined. When the thumb lifts, finger 2 moves up to
    // first place, but its Began came while it was second, so look stays zero throughout.
    run({{{{1, P::Began, {300, 300}}}, std::nullopt, "thumb on the joystick first"},
         {{{2, P::Began, {1200, 500}}}, std::nullopt, "look finger down inside"},
         {{{2, P::Moved, {1300, 500}}}, std::nullopt, "look finger moves: index 0 is the thumb"},
         {{{1, P::Ended, {300, 300}}}, std::nullopt, "thumb lifts"},
         {{{2, P::Moved, {1350, 500}}}, std::nullopt, "now first, but it never began as the first"}},
        "second finger");
}

TEST(FieldkitInputs, NoTouchEndsTrackingButKeepsTheLook) {
    Rig r(true);
    r.w.step();
    r.input().feedTouch(1, TouchPhase::Began, {1200, 500});
    r.w.step();
    r.input().feedTouch(1, TouchPhase::Canceled, {1200, 500});
    r.w.step();
    EXPECT_EQ(r.in->look, Vec2{});
    // A tracked finger held still resets look to zero each frame. With no touch at all the frame
    // must not write look, or it would wipe what another control stored.
    r.in->LookInput({3, 3});  // the drag area of the on-screen controls writing look
    r.w.step(2);
    EXPECT_EQ(r.in->look, (Vec2{3, 3}));
    // And a finger that comes down again starts afresh.
    r.input().feedTouch(2, TouchPhase::Began, {1000, 100});
    r.w.step();
    r.input().feedTouch(2, TouchPhase::Moved, {1005, 100});
    r.w.step();
    // The delta starts at the new finger's own Began: 5 px * 0.2 = 1. A sample left over from x =
    // 1200 would give -39.
    EXPECT_NEAR(r.in->look.x, 1.f, 1e-5f);
}
