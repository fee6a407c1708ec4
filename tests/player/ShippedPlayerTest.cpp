#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/input/PlayerInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/controls/FieldkitInputs.h"
#include "game/flow/ScreenFader.h"
#include "game/player/Player.h"
#include "kits/FirstPersonController.h"
#include "tests/support/TestWorld.h"

// Every level places the same player, wired to its own canvas.
TEST(ShippedPlayer, EveryLevelHasAWholePlayerWiredToItsCanvas) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        lw::test::TestWorld w;
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        ASSERT_TRUE(w->loadFirstScene("Scenes/Level0" + std::to_string(n)));
        lw::SceneObject* o = w->findWithTag("Player");
        ASSERT_NE(o, nullptr);
        auto* p = o->getComponent<lw::Player>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(w->findFirst<lw::Player>(), p);
        // The crowd steers with care where the player is.
        EXPECT_EQ(w->service<lw::NavMesh>()->avoidanceFocus(), o);
        for (bool has : {o->getComponent<lw::FieldkitInputs>() != nullptr, o->getComponent<lw::PlayerInput>() != nullptr,
                         o->getComponent<lw::FirstPersonController>() != nullptr})
            EXPECT_TRUE(has);
        auto* body = o->getComponent<lw::CharacterController>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isTrigger);  // the hands are the triggers; the body takes their contacts
        auto* anim = o->getComponentInChildren<lw::Animator>(true);
        ASSERT_NE(anim, nullptr);
        EXPECT_FALSE(anim->enabled());  // off while alive
        auto* fader = o->getComponent<lw::ScreenFader>();
        ASSERT_NE(fader, nullptr);
        EXPECT_EQ(fader->fadeImage.get(), w->findByPath("LevelCanvas/FadeImage")->getComponent<lw::Image>());
        EXPECT_EQ(p->bloodyScreen.get(), w->findByPath("LevelCanvas/BloodOverlay"));
        EXPECT_FALSE(p->bloodyScreen->activeSelf());
        ASSERT_TRUE(p->bloodyScreen->getComponentInChildren<lw::Image>(true));
        EXPECT_EQ(p->gameOverUi.get(), w->findByPath("LevelCanvas/GameOverScreen"));
        EXPECT_FALSE(p->gameOverUi->activeSelf());
        EXPECT_EQ(p->weaponPanelHUD.get(), w->findActive("WeaponPanel"));
        ASSERT_TRUE(p->playerHealthUI);
        EXPECT_FALSE(p->isDead);
        EXPECT_EQ(p->HP, 100);
        EXPECT_FALSE(o->getComponent<lw::FieldkitInputs>()->useMobileControls);  // desktop unless --mobile
        EXPECT_FALSE(o->getComponent<lw::PlayerInput>()->neverAutoSwitchControlSchemes);
        w.step();
        EXPECT_EQ(p->playerHealthUI->text, "HEALTH: 100");
        lw::SceneObject* eye = o->find("Head/Main Camera");
        ASSERT_NE(eye, nullptr);
        EXPECT_NEAR(eye->transform().position().y - o->transform().position().y, 1.7f, 0.05f);
    }
}

// With the touch controls on, a finger dragged over the right part of the screen turns the
// player through the look zone: a quarter of a look unit (a degree) per canvas unit, one
// pixel each on the 1920 x 1080 headless screen.
TEST(ShippedPlayer, InMobileModeAFingerDraggedOnTheRightTurnsTheView) {
    lw::test::TestWorld w("", 1, /*mobile=*/true);
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    ASSERT_TRUE(w->loadFirstScene("Scenes/Level01"));
    lw::SceneObject* o = w->findWithTag("Player");
    w.step(3);
    auto yaw = [&] {
        lw::Vec3 f = o->transform().forward();
        return std::atan2(f.x, f.z) * 180.f / 3.14159265f;
    };
    // On a phone the input never changes scheme on its own.
    EXPECT_TRUE(o->getComponent<lw::PlayerInput>()->neverAutoSwitchControlSchemes);
    const float before = yaw();
    lw::Input& in = w.input();
    in.feedTouch(1, lw::TouchPhase::Began, {1500, 500});
    w.step();
    for (float x : {1550.f, 1600.f, 1650.f}) {
        in.feedTouch(1, lw::TouchPhase::Moved, {x, 500});
        w.step();
    }
    in.feedTouch(1, lw::TouchPhase::Ended, {1650, 500});
    w.step(5);
    EXPECT_NEAR(yaw() - before, 37.5f, 0.5f);
    // A finger on the left part (where the joystick goes) does not turn it.
    const float after = yaw();
    in.feedTouch(2, lw::TouchPhase::Began, {300, 300});
    w.step();
    in.feedTouch(2, lw::TouchPhase::Moved, {400, 300});
    w.step(3);
    EXPECT_NEAR(yaw(), after, 1e-3f);
}
