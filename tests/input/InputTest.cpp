#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/core/FrameHold.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"

namespace {

using lw::Input;
using lw::TouchPhase;
using lw::Vec2;

// Gives null when no touch has this id. Callers look the finger up again after each beginFrame
// instead of keeping the pointer.
const lw::Touch* finger(const Input& in, int id) {
    for (auto& t : in.touches())
        if (t.fingerId == id) return &t;
    return nullptr;
}

TEST(Touches, PhasesFollowTheFingerFrameByFrame) {
    Input in;
    struct Frame {
        std::vector<std::pair<TouchPhase, Vec2>> fed;
        bool present;
        TouchPhase phase;
        Vec2 position, delta;
    };
    // One finger's life, a row per frame. Delta is the whole way since the previous frame, not the
    // last event's step: two moves from (100, 200) through (110, 190) to (130, 180) give (30,
    // -20).
    const Frame frames[] = {
        {{{TouchPhase::Began, {100, 200}}}, true, TouchPhase::Began, {100, 200}, {0, 0}},
        {{}, true, TouchPhase::Stationary, {100, 200}, {0, 0}},
        {{{TouchPhase::Moved, {110, 190}}, {TouchPhase::Moved, {130, 180}}}, true, TouchPhase::Moved, {130, 180}, {30, -20}},
        {{}, true, TouchPhase::Stationary, {130, 180}, {0, 0}},
        {{{TouchPhase::Ended, {131, 180}}}, true, TouchPhase::Ended, {131, 180}, {1, 0}},
        {{}, false, TouchPhase::Ended, {}, {}},
    };
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(++n));
        for (auto& [ph, pos] : f.fed) in.feedTouch(7, ph, pos);
        in.beginFrame();
        const lw::Touch* t = finger(in, 7);
        ASSERT_EQ(t != nullptr, f.present);
        if (!t) continue;
        EXPECT_EQ(t->phase, f.phase);
        EXPECT_EQ(t->position, f.position);
        EXPECT_EQ(t->deltaPosition, f.delta);
    }
}

TEST(Touches, ATapWithinOneFrameIsSeenGoingDownThenUp) {
    Input in;
    in.feedTouch(1, TouchPhase::Began, {50, 50});
    // Both events arrive before a single beginFrame. The end is held back one frame, otherwise
    // code that polls once a frame would miss the press.
    in.feedTouch(1, TouchPhase::Ended, {50, 50});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

// A finger that comes up and lands again within one frame is a new touch: the game sees it go
// down (last in the list, as one that went down now) and not a finger it never saw land.
TEST(Touches, AFingerLiftedAndLandingAgainInOneFrameIsSeenGoingDown) {
    Input in;
    in.feedTouch(2, TouchPhase::Began, {10, 10});
    in.feedTouch(5, TouchPhase::Began, {90, 90});
    in.beginFrame();
    in.feedTouch(2, TouchPhase::Ended, {12, 10});
    in.feedTouch(2, TouchPhase::Began, {40, 40});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].fingerId, 5);
    EXPECT_EQ(in.touches()[1].fingerId, 2);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[1].position, (Vec2{40, 40}));
    EXPECT_EQ(in.touches()[1].deltaPosition, (Vec2{0, 0}));
    in.feedTouch(2, TouchPhase::Moved, {45, 40});
    in.beginFrame();
    ASSERT_NE(finger(in, 2), nullptr);
    EXPECT_EQ(finger(in, 2)->phase, TouchPhase::Moved);
}

// Under a full-screen ad's card the held frames take the fingers' events, which no component
// sees. A finger the game saw down that lifts there is seen ending at the first frame after
// the card, and gone at the next; a finger that landed and lifted under the card (the tap on
// its X) is never seen; one that landed there and stays is seen going down at that frame.
TEST(Touches, AFingerLiftedUnderAnAdCardIsSeenEndingAtTheFrameAfterIt) {
    struct Card : lw::FrameHold {
        bool on = false;
        bool holding() const override { return on; }
        void heldFrame(float) override {}
    } card;
    lw::World w;
    Input& in = Input::of(w);
    w.addFrameHold(&card);
    in.feedTouch(1, TouchPhase::Began, {100, 100});
    w.step(0.1f);
    ASSERT_NE(finger(in, 1), nullptr);
    card.on = true;
    in.feedTouch(1, TouchPhase::Ended, {100, 100});
    in.feedTouch(20, TouchPhase::Began, {600, 300});
    w.step(0.1f);
    ASSERT_TRUE(in.touchCount() == 2 && finger(in, 20)) << "the card sees its X touched";
    in.feedTouch(20, TouchPhase::Ended, {600, 300});
    in.feedTouch(4, TouchPhase::Began, {300, 200});
    w.step(0.1f);
    in.feedTouch(4, TouchPhase::Moved, {310, 205});
    w.step(0.1f);
    card.on = false;
    w.step(0.1f);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches()[0].fingerId, 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in.touches()[1].fingerId, 4);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Began);
    EXPECT_EQ(in.touches()[1].position, (Vec2{310, 205}));
    EXPECT_EQ(in.touches()[1].deltaPosition, (Vec2{10, 5}));
    w.step(0.1f);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
}

TEST(Touches, TheMouseActsAsFingerZeroWhenAsked) {
    Input in;
    in.feedMousePosition({300, 400});
    in.feedMouseButton(0, true);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);  // not a finger unless asked
    // Lets the button go first, so that the press below is a fresh one made with the option on.
    in.feedMouseButton(0, false);
    in.beginFrame();

    in.setMouseAsTouch(true);
    in.feedMouseButton(0, true);
    in.beginFrame();
    ASSERT_NE(finger(in, 0), nullptr);
    EXPECT_EQ(finger(in, 0)->phase, TouchPhase::Began);
    EXPECT_EQ(finger(in, 0)->position, (Vec2{300, 400}));
    EXPECT_TRUE(in.getMouseButtonDown(0));  // still the mouse as well
    in.feedMouseMotion({5, -3});
    in.beginFrame();
    EXPECT_EQ(finger(in, 0)->phase, TouchPhase::Moved);
    EXPECT_EQ(finger(in, 0)->position, (Vec2{305, 397}));
    in.feedMouseButton(0, false);
    in.beginFrame();
    EXPECT_EQ(finger(in, 0)->phase, TouchPhase::Ended);
}

TEST(SdlInput, EventsBecomeKeysMouseAndFingersInPixelsWithYUp) {
    Input in;
    lw::SdlInput drv(in);
    SDL_Event ev{};
    // The window is 640 x 360 points drawn at 1280 x 720 pixels (a high-DPI screen).
    auto feed = [&](SDL_Event e) { EXPECT_TRUE(drv.handle(e, 640, 360, 1280, 720)); };

    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = SDL_SCANCODE_R;
    feed(ev);
    ev.key.keysym.scancode = SDL_SCANCODE_2;
    feed(ev);
    ev.type = SDL_MOUSEMOTION;
    // SDL_Event is a union, so the key data still lies under the motion fields. Clearing them
    // wipes the shared type as well, which is why it is set again.
    ev.motion = {};
    ev.motion.type = SDL_MOUSEMOTION;
    ev.motion.x = 100;
    ev.motion.y = 60;
    ev.motion.xrel = 4;
    ev.motion.yrel = 3;
    feed(ev);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(lw::KeyCode::R));
    EXPECT_TRUE(in.getKey(lw::KeyCode::Alpha2));
    // Two pixels per point: x is 100 · 2 = 200, y counted from the bottom is 720 - 60 · 2 = 600.
    // The relative motion doubles too.
    EXPECT_EQ(in.mousePosition(), (Vec2{200, 600}));
    EXPECT_EQ(in.getAxis("Mouse X"), 8.f);
    EXPECT_EQ(in.getAxis("Mouse Y"), -6.f);  // moving down the screen is negative

    ev = {};
    ev.type = SDL_FINGERDOWN;
    ev.tfinger.type = SDL_FINGERDOWN;
    ev.tfinger.fingerId = 123456789;
    ev.tfinger.x = 0.25f;
    ev.tfinger.y = 0.25f;
    feed(ev);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    // SDL gives finger positions as fractions of the window: 0.25 · 1280 = 320 and 720 - 0.25 ·
    // 720 = 540.
    EXPECT_EQ(in.touches()[0].position, (Vec2{320, 540}));
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    EXPECT_NE(in.touches()[0].fingerId, 0);  // 0 is left to the mouse acting as a finger

    // SDL places the 0 key after 9, so a plain offset from the 1 key would get it wrong.
    EXPECT_EQ(lw::SdlInput::keyFromScancode(SDL_SCANCODE_0), lw::KeyCode::Alpha0);
    EXPECT_EQ(lw::SdlInput::keyFromScancode(SDL_SCANCODE_F11), lw::KeyCode::F11);
    EXPECT_EQ(lw::SdlInput::keyFromScancode(SDL_SCANCODE_SPACE), lw::KeyCode::Space);
}

}  // namespace

namespace {

// Writes down what the tap hears, one word a event.
struct HeardTap : lw::InputTap {
    std::vector<std::string> heard;
    void onKey(lw::KeyCode, bool down) override { heard.push_back(down ? "key down" : "key up"); }
    void onMouseButton(int b, bool down) override { heard.push_back("mouse " + std::to_string(b) + (down ? " down" : " up")); }
    void onMouseMotion(Vec2) override { heard.push_back("motion"); }
    void onMousePosition(Vec2) override { heard.push_back("at"); }
    void onTouch(int id, TouchPhase, Vec2) override { heard.push_back("touch " + std::to_string(id)); }
    void onPadButton(lw::GamepadButton, bool) override { heard.push_back("pad button"); }
    void onPadAxis(lw::GamepadAxis, float) override { heard.push_back("pad axis"); }
    void onPadConnected(bool) override { heard.push_back("pad connected"); }
};

}  // namespace

// A recording hears what was fed, in order, and nothing the input makes up itself: the finger
// the mouse stands for, the releases of a focus loss. A replay makes those up again.
TEST(InputTapTest, HearsEveryFedEventAndNoneTheInputMakesUp) {
    Input in;
    in.setMouseAsTouch(true);
    HeardTap tap;
    in.setTap(&tap);
    in.feedKey(lw::KeyCode::W, true);
    in.feedMousePosition({10, 20});
    in.feedMouseButton(0, true);
    in.feedMouseMotion({3, 4});
    in.feedTouch(1, TouchPhase::Began, {5, 5});
    in.feedGamepadConnected(true);
    in.feedPadButton(lw::GamepadButton::South, true);
    in.feedPadAxis(lw::GamepadAxis::LeftX, 0.5f);
    in.beginFrame();
    in.releaseAll();
    in.beginFrame();
    EXPECT_FALSE(in.getKey(lw::KeyCode::W)) << "the focus loss let go";
    const std::vector<std::string> want = {"key down", "at", "mouse 0 down", "motion", "touch 1",
                                           "pad connected", "pad button", "pad axis"};
    EXPECT_EQ(tap.heard, want);
    in.setTap(nullptr);
    in.feedKey(lw::KeyCode::A, true);
    EXPECT_EQ(tap.heard.size(), want.size()) << "a tap taken away hears no more";
}
