#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/RectElement.h"
#include "kits/OnScreenButton.h"
#include "kits/OnScreenJoystick.h"
#include "kits/OnScreenTouchZone.h"
#include "kits/TouchControlsInput.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::TouchPhase;
using lw::Vec2;

namespace {

// The input state as the kit sees it, keeping what was written.
class RecordingInput : public lw::TouchControlsInput {
public:
    Vec2 move{}, look{};
    bool jump = false, sprint = false, shoot = false, reload = false;
    int lookWrites = 0;
    void MoveInput(Vec2 v) override { move = v; }
    void LookInput(Vec2 v) override {
        look = v;
        ++lookWrites;
    }
    void JumpInput(bool b) override { jump = b; }
    void SprintInput(bool b) override { sprint = b; }
    void ShootInput(bool b) override { shoot = b; }
    void ReloadInput(bool b) override { reload = b; }
    lw::FirstPersonInputState firstPersonInput() const override { return {move, look, jump, sprint, false, true}; }
    void dropJump() override { jump = false; }
};

// Turns by the look it reads each frame, as the first-person controller does.
class LookReader : public lw::Component {
public:
    Vec2 turned{};
    void onUpdate() override {
        if (auto* in = world().findFirst<RecordingInput>()) turned += in->look;
    }
};

}  // namespace

LW_REGISTER_LOCAL_AS(RecordingInput, RecordingInput) {}
LW_REGISTER_LOCAL_AS(LookReader, LookReader) {}

namespace {

json rect(Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size) {
    return {{"type", "RectElement"}, {"anchorMin", {amin.x, amin.y}}, {"anchorMax", {amax.x, amax.y}},
            {"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}};
}

// The headless screen (1920 x 1080, one pixel per canvas unit): the stick's area is the left
// 40 %, its ring resting at (300, 300) with a 100-unit reach; the look zone is the right half,
// with a jump button (hold) and a sprint button (toggle) over it.
struct Kit {
    lw::test::TestWorld w;
    RecordingInput* in = nullptr;
    lw::OnScreenJoystick* stick = nullptr;
    lw::OnScreenTouchZone* zone = nullptr;
    lw::OnScreenButton* jump = nullptr;
    lw::OnScreenButton* sprint = nullptr;

    Kit() {
        w.installServices();
        w.addScene("Kit", json::array({
            {{"name", "Player"}, {"components", {{{"type", "RecordingInput"}}}}},
            {{"name", "ReaderBefore"}, {"components", {{{"type", "LookReader"}}}}},
            {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {
                {{"name", "Stick"},
                 {"components", {rect({0, 0}, {0.4f, 1}, {}, {}),
                                 {{"type", "OnScreenJoystick"}, {"input", "Player"}, {"ring", "Canvas/Stick/Ring"},
                                  {"knob", "Canvas/Stick/Ring/Knob"}, {"radius", 100}, {"deadzone", 0.1}}}},
                 {"children", {{{"name", "Ring"}, {"components", {rect({0, 0}, {0, 0}, {300, 300}, {200, 200})}},
                                {"children", {{{"name", "Knob"},
                                               {"components", {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {80, 80})}}}}}}}}},
                {{"name", "Zone"},
                 {"components", {rect({0.5f, 0}, {1, 1}, {}, {}),
                                 {{"type", "OnScreenTouchZone"}, {"input", "Player"}, {"sensitivity", 0.5}}}}},
                {{"name", "Jump"},
                 {"components", {rect({1, 0}, {1, 0}, {-150, 150}, {120, 120}),
                                 {{"type", "OnScreenButton"}, {"input", "Player"}, {"action", "Jump"}}}}},
                {{"name", "Sprint"},
                 {"components", {rect({1, 0}, {1, 0}, {-150, 350}, {120, 120}),
                                 {{"type", "OnScreenButton"}, {"input", "Player"}, {"action", "Sprint"},
                                  {"toggle", true}}}}},
            }}},
            {{"name", "ReaderAfter"}, {"components", {{{"type", "LookReader"}}}}},
        }));
        w.compile();
        w->loadFirstScene(0);
        in = w->findByPath("Player")->getComponent<RecordingInput>();
        stick = w->findByPath("Canvas/Stick")->getComponent<lw::OnScreenJoystick>();
        zone = w->findByPath("Canvas/Zone")->getComponent<lw::OnScreenTouchZone>();
        jump = w->findByPath("Canvas/Jump")->getComponent<lw::OnScreenButton>();
        sprint = w->findByPath("Canvas/Sprint")->getComponent<lw::OnScreenButton>();
        w.step();
    }
    void touch(int id, TouchPhase p, Vec2 at) { w.input().feedTouch(id, p, at); }
    Vec2 placeOf(const char* path) { return w->findByPath(path)->getComponent<lw::RectElement>()->anchoredPosition; }
};

void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
}

}  // namespace

TEST(OnScreenJoystick, AppearsUnderTheThumbClampsTheKnobToItsRingAndLetsGoOnRelease) {
    Kit k;
    k.touch(1, TouchPhase::Began, {400, 500});
    k.w.step();
    EXPECT_TRUE(k.stick->held());
    expectNear(k.placeOf("Canvas/Stick/Ring"), {400, 500});  // the stick came to the thumb
    expectNear(k.in->move, {0, 0});

    struct Case { Vec2 at; Vec2 move; Vec2 knob; };
    const Case cases[] = {
        {{450, 500}, {0.5f, 0}, {50, 0}},        // half way to the right
        {{400, 470}, {0, -0.3f}, {0, -30}},      // pulled back a little
        {{405, 505}, {0, 0}, {5, 5}},            // inside the deadzone: the knob moves, nobody walks
        {{700, 900}, {0.6f, 0.8f}, {60, 80}},    // far past the ring: held on it, in the thumb's direction
        {{1500, 500}, {1, 0}, {100, 0}},         // over the look zone: still this stick's thumb
    };
    for (const Case& c : cases) {
        k.touch(1, TouchPhase::Moved, c.at);
        k.w.step();
        expectNear(k.in->move, c.move);
        expectNear(k.placeOf("Canvas/Stick/Ring/Knob"), c.knob);
        EXPECT_LE(k.stick->value().length(), 1.f + 1e-5f);
    }

    k.touch(1, TouchPhase::Ended, {1500, 500});
    k.w.step();
    EXPECT_FALSE(k.stick->held());
    expectNear(k.in->move, {0, 0});
    expectNear(k.placeOf("Canvas/Stick/Ring"), {300, 300});  // back at rest
    expectNear(k.placeOf("Canvas/Stick/Ring/Knob"), {0, 0});
}

TEST(OnScreenControls, EachFingerBelongsToTheControlItWentDownOnUntilItLifts) {
    Kit k;
    k.touch(1, TouchPhase::Began, {320, 310});   // left thumb on the stick
    k.touch(2, TouchPhase::Began, {1200, 600});  // right thumb in the look zone
    k.w.step();
    EXPECT_TRUE(k.stick->held());
    EXPECT_TRUE(k.zone->held());

    // Both move in the same frame: each control sees only its own finger.
    k.touch(1, TouchPhase::Moved, {320, 390});
    k.touch(2, TouchPhase::Moved, {1240, 590});
    k.w.step();
    expectNear(k.in->move, {0, 0.8f});
    k.w.step();  // the zone writes the frame's turn once, on its next frame
    expectNear(k.in->look, {20, 5});  // 40 right, 10 down at 0.5 a unit; down tilts the view down

    // The look finger rests while the thumb keeps steering: no turn, whatever finger 1 does.
    k.touch(1, TouchPhase::Moved, {270, 390});
    k.w.step();
    k.w.step();
    expectNear(k.in->look, {0, 0});
    expectNear(k.in->move, {-0.5f, 0.8f});

    // A third finger on the stick's area does not take the stick over; one on the jump
    // button holds jump while the other two carry on.
    k.touch(3, TouchPhase::Began, {100, 100});
    k.touch(4, TouchPhase::Began, {1920 - 150, 150});
    k.w.step();
    expectNear(k.placeOf("Canvas/Stick/Ring"), {320, 310});
    expectNear(k.in->move, {-0.5f, 0.8f});
    EXPECT_TRUE(k.in->jump);
    k.touch(3, TouchPhase::Moved, {200, 200});
    k.w.step();
    expectNear(k.in->move, {-0.5f, 0.8f});

    // The look finger slides over the jump button: it stays the zone's and the jump stays held.
    k.touch(2, TouchPhase::Moved, {1920 - 150, 160});
    k.w.step();
    k.w.step();
    EXPECT_TRUE(k.zone->held());
    EXPECT_TRUE(k.in->jump);
    EXPECT_GT(k.in->look.x, 0.f);

    // Lifting: the jump button's finger lets jump go, the zone's stops the turn, the stick's
    // stops the walk; lifting the stray third finger changes nothing.
    k.touch(4, TouchPhase::Ended, {1920 - 150, 150});
    k.touch(3, TouchPhase::Ended, {200, 200});
    k.w.step();
    EXPECT_FALSE(k.in->jump);
    expectNear(k.in->move, {-0.5f, 0.8f});
    k.touch(2, TouchPhase::Ended, {1920 - 150, 160});
    k.touch(1, TouchPhase::Ended, {270, 390});
    k.w.step();
    expectNear(k.in->look, {0, 0});
    expectNear(k.in->move, {0, 0});
    EXPECT_FALSE(k.zone->held());
    EXPECT_FALSE(k.stick->held());
}

TEST(OnScreenControls, ASecondFingerOnTheLookZoneTurnsNothingAndTheFirstKeepsIt) {
    Kit k;
    k.touch(2, TouchPhase::Began, {1200, 600});
    k.w.step();
    k.touch(5, TouchPhase::Began, {1400, 600});
    k.w.step();
    k.touch(5, TouchPhase::Moved, {1500, 600});
    k.w.step();
    k.w.step();
    expectNear(k.in->look, {0, 0});
    k.touch(5, TouchPhase::Ended, {1500, 600});  // the stray finger lifting ends nothing
    k.w.step();
    EXPECT_TRUE(k.zone->held());
    k.touch(2, TouchPhase::Moved, {1210, 600});
    k.w.step();
    k.w.step();
    expectNear(k.in->look, {5, 0});
}

TEST(OnScreenControls, HidingTheControlsUnderHeldFingersLetsEverythingGo) {
    Kit k;
    k.touch(1, TouchPhase::Began, {300, 300});
    k.touch(2, TouchPhase::Began, {1200, 600});
    k.touch(4, TouchPhase::Began, {1920 - 150, 150});
    k.w.step();
    k.touch(1, TouchPhase::Moved, {300, 400});
    k.touch(2, TouchPhase::Moved, {1260, 600});
    k.w.step();
    k.w.step();
    ASSERT_TRUE(k.in->jump);
    ASSERT_GT(k.in->move.length(), 0.5f);
    k.w->findByPath("Canvas")->setActive(false);  // the player died: the touch controls go away
    EXPECT_FALSE(k.in->jump);
    expectNear(k.in->move, {0, 0});
    expectNear(k.in->look, {0, 0});
    EXPECT_FALSE(k.stick->held());
}

TEST(OnScreenButton, SprintTogglesOnEachPressAndReloadIsOnlyRaised) {
    Kit k;
    const Vec2 at{1920 - 150, 350};
    for (bool want : {true, false, true}) {
        k.touch(7, TouchPhase::Began, at);
        k.w.step();
        k.touch(7, TouchPhase::Ended, at);
        k.w.step();
        EXPECT_EQ(k.in->sprint, want);
    }
    k.sprint->action = lw::OnScreenButton::Action::Reload;
    k.sprint->toggle = false;
    k.touch(7, TouchPhase::Began, at);
    k.w.step();
    EXPECT_TRUE(k.in->reload);
    k.touch(7, TouchPhase::Ended, at);
    k.w.step();
    EXPECT_TRUE(k.in->reload);  // raised by the press, left for whoever reads it
}

TEST(OnScreenTouchZone, EachMovementTurnsTheViewOnceWhetherTheReaderRunsBeforeOrAfterIt) {
    Kit k;
    auto* before = k.w->findByPath("ReaderBefore")->getComponent<LookReader>();
    auto* after = k.w->findByPath("ReaderAfter")->getComponent<LookReader>();
    // Swipes with rests between, a move in the frame of the lift, and a quick second swipe.
    k.touch(2, TouchPhase::Began, {1000, 500});
    k.w.step();
    for (float x : {1050.f, 1100.f, 1100.f, 1130.f}) {
        k.touch(2, TouchPhase::Moved, {x, 520});
        k.w.step();
    }
    k.touch(2, TouchPhase::Ended, {1160, 480});
    k.w.step();
    k.touch(3, TouchPhase::Began, {1200, 500});
    k.w.step();
    k.touch(3, TouchPhase::Moved, {1180, 540});
    k.w.step();
    k.touch(3, TouchPhase::Ended, {1180, 540});
    k.w.step(4);
    // (160 - 20) right and (-20 + 40) up, at half a look unit each; up is a negative look.
    const Vec2 want{70, -10};
    expectNear(before->turned, want);
    expectNear(after->turned, want);
    expectNear(k.in->look, {0, 0});
    EXPECT_FALSE(k.zone->held());
}
