#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/controls/FieldkitInputs.h"
#include "game/controls/LookAreaDrag.h"
#include "game/controls/MobileUIToggle.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::PointerEvent;
using lw::TouchPhase;
using lw::Vec2;

namespace {

// The player's input state with a drag-to-look area over the right half of the headless
// screen and a toggle for the same touch-controls root the input state manages.
struct Rig {
    lw::test::TestWorld w;
    lw::FieldkitInputs* in = nullptr;
    lw::LookAreaDrag* drag = nullptr;
    lw::MobileUIToggle* toggle = nullptr;

    explicit Rig(bool mobile = true) {
        w.installServices();
        w.addScene("Level", json::array({
            {{"name", "Player"}, {"components", {{{"type", "FieldkitInputs"}, {"useMobileControls", mobile},
                                                  {"mobileUI", "Canvas/MobileUI"}}}}},
            {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {
                {{"name", "MobileUI"}, {"children", {
                    {{"name", "Drag"}, {"components", {{{"type", "RectElement"}, {"anchorMin", {0.5, 0}},
                                                        {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                                                       {{"type", "LookAreaDrag"}, {"input", "Player"}}}}}}}},
                {{"name", "Toggle"}, {"components", {{{"type", "MobileUIToggle"}, {"mobileUI", "Canvas/MobileUI"}}}}}}}},
        }));
        w.compile();
        w->loadFirstScene(0);
        in = w->findByPath("Player")->getComponent<lw::FieldkitInputs>();
        drag = w->findByPath("Canvas/MobileUI/Drag")->getComponent<lw::LookAreaDrag>();
        toggle = w->findByPath("Canvas/Toggle")->getComponent<lw::MobileUIToggle>();
        w.step();
    }
    void dragBy(Vec2 d) {
        PointerEvent e;
        e.delta = d;
        drag->onDrag(e);
    }
};

}  // namespace

TEST(LookAreaDrag, TheDeadzoneIsCheckedPerAxisOnTheScaledMovement) {
    Rig r;
    r.drag->onPointerDown({});
    struct Case { float sensitivity; Vec2 delta; Vec2 look; };
    const Case cases[] = {
        {1.f, {0.04f, 0.04f}, {0, 0}},          // under the deadzone on both axes
        {1.f, {0.05f, 0.05f}, {0.05f, -0.05f}},  // exactly at it passes; up turns the view up
        {1.f, {0.3f, 0.01f}, {0.3f, 0}},         // each axis alone
        {1.f, {-0.06f, -0.2f}, {-0.06f, 0.2f}},
        {0.1f, {0.4f, 3.f}, {0, -0.3f}},         // the deadzone sees the scaled value
        {2.f, {10.f, -5.f}, {20.f, 10.f}},
    };
    for (const Case& c : cases) {
        r.drag->sensitivity = c.sensitivity;
        r.in->look = {9, 9};
        r.dragBy(c.delta);
        EXPECT_NEAR(r.in->look.x, c.look.x, 1e-6f) << c.delta.x;
        EXPECT_NEAR(r.in->look.y, c.look.y, 1e-6f) << c.delta.y;
    }
}

TEST(LookAreaDrag, AFingerHeldStillKeepsTheLastTurnUntilItMovesOrLifts) {
    Rig r;
    r.drag->sensitivity = 0.5f;
    r.w.input().feedTouch(3, TouchPhase::Began, {1400, 500});
    r.w.step();
    EXPECT_TRUE(r.drag->dragging());
    r.w.input().feedTouch(3, TouchPhase::Moved, {1420, 500});
    r.w.step();
    EXPECT_NEAR(r.in->look.x, 10.f, 1e-5f);
    for (int i = 0; i < 3; ++i) {  // resting: no drag events, the look stays
        r.w.step();
        EXPECT_NEAR(r.in->look.x, 10.f, 1e-5f);
    }
    r.w.input().feedTouch(3, TouchPhase::Moved, {1418, 510});
    r.w.step();
    EXPECT_NEAR(r.in->look.x, -1.f, 1e-5f);
    EXPECT_NEAR(r.in->look.y, -5.f, 1e-5f);
    r.w.input().feedTouch(3, TouchPhase::Ended, {1418, 510});
    r.w.step();
    EXPECT_FALSE(r.drag->dragging());
    EXPECT_EQ(r.in->look, (Vec2{0, 0}));
    r.in->look = {4, 4};
    r.dragBy({30, 30});  // a drag with no pointer down changes nothing
    EXPECT_EQ(r.in->look, (Vec2{4, 4}));
}

TEST(MobileUIToggle, FlipsItsOwnModeAndTheCursorAndTheInputStateTakesTheRootBack) {
    Rig r(true);  // the input state shows the root in mobile mode
    lw::SceneObject* ui = r.w->findByPath("Canvas/MobileUI");
    ASSERT_TRUE(ui->activeSelf());
    EXPECT_FALSE(r.toggle->IsMobileMode());

    r.toggle->ToggleMobileUI();  // its own idea: mobile mode on
    EXPECT_TRUE(r.toggle->IsMobileMode());
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_TRUE(r.w.input().cursorVisible());
    EXPECT_FALSE(r.w.input().cursorLocked());

    r.toggle->ToggleMobileUI();  // off: hides the root, locks the cursor
    EXPECT_FALSE(r.toggle->IsMobileMode());
    EXPECT_FALSE(ui->activeSelf());
    EXPECT_FALSE(r.w.input().cursorVisible());
    EXPECT_TRUE(r.w.input().cursorLocked());
    EXPECT_TRUE(r.in->useMobileControls) << "the input state's mode is not the toggle's";

    r.w.step();  // the input state's own step puts its root back to its mode
    EXPECT_TRUE(ui->activeSelf());
    EXPECT_FALSE(r.toggle->IsMobileMode());
}

TEST(MobileUIToggle, InDesktopModeTheInputStateHidesWhatTheToggleShowed) {
    Rig r(false);
    lw::SceneObject* ui = r.w->findByPath("Canvas/MobileUI");
    ASSERT_FALSE(ui->activeSelf());
    r.toggle->ToggleMobileUI();
    EXPECT_TRUE(ui->activeSelf());
    r.w.step();
    EXPECT_FALSE(ui->activeSelf());
    EXPECT_TRUE(r.toggle->IsMobileMode());
}
