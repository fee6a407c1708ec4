#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/controls/FieldkitInputs.h"
#include "game/controls/MobileInput.h"
#include "game/controls/WeaponSwitcherMobile.h"
#include "kits/OnScreenJoystick.h"
#include "kits/OnScreenTouchZone.h"
#include "tests/support/TestWorld.h"

using lw::Rect;
using lw::Vec2;

namespace {

const std::string kUI = "LevelCanvas/HUD/MobileUI/";
// Every control a thumb presses; the fire and throw buttons share their place (the HUD shows
// one of the two).
const std::vector<std::string> kControls = {
    "FireButton", "ThrowButton", "AimButton", "ReloadButton", "GrenadeButton", "JumpButton", "SprintButton",
    "PickupButton", "InteractButton", "ActiveWeaponButton", "InactiveWeaponButton", "MoveStick/Ring"};
// What the controls must leave readable and pressable. The wave's texts are short ("Wave: 3",
// a count of seconds) centred on their badge, whose box stands for them.
const std::vector<std::string> kHudTexts = {
    "LevelCanvas/HealthLabel", "LevelCanvas/WaveBadge",
    "LevelCanvas/HUD/RewardAmmoButton", "LevelCanvas/HUD/WeaponPanel/AmmoText",
    "LevelCanvas/HUD/WeaponPanel/ReserveText", "LevelCanvas/HUD/WeaponPanel/GrenadeCount"};

bool overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct Level {
    lw::test::TestWorld t{"", 1, true};
    lw::UiSystem* ui = nullptr;
    explicit Level(int n) {
        t.installServices();
        t->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(t->loadFirstScene("Scenes/Level0" + std::to_string(n)));
        t.step();
        ui = t->service<lw::UiSystem>();
    }
    lw::SceneObject* at(const std::string& path) { return t->findByPath(path); }
    Rect rect(const std::string& path) {
        lw::SceneObject* o = at(path);
        EXPECT_NE(o, nullptr) << path;
        auto r = o ? ui->screenRect(*o) : std::nullopt;
        return r ? *r : Rect{};
    }
};

}  // namespace

// 16:9, 19.5:9 and 20:9 phones at 1080 pixels high, and a 20:9 one at 720.
TEST(MobileLayout, ThumbSizedClearOfTheEdgesOfEachOtherAndOfTheHud) {
    struct Shape { int w, h; };
    for (Shape s : {Shape{1920, 1080}, Shape{2340, 1080}, Shape{2400, 1080}, Shape{1600, 720}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Level l(1);
        l.t->service<lw::Screen>()->setSize(s.w, s.h);
        const float mm = s.h / 1080.f * 120.f / 9.f;  // pixels per millimetre on a 6-inch phone
        for (const std::string& c : kControls) {
            SCOPED_TRACE(c);
            const Rect r = l.rect(kUI + c);
            EXPECT_GE(std::min(r.width(), r.height()), 9.f * mm) << "at least 9 mm across";
            EXPECT_GE(r.min.x, 2.f * mm);
            EXPECT_GE(r.min.y, 2.f * mm);
            EXPECT_LE(r.max.x, s.w - 2.f * mm);
            EXPECT_LE(r.max.y, s.h - 2.f * mm);
            for (const std::string& other : kControls) {
                if (other <= c || (c == "FireButton" && other == "ThrowButton")) continue;
                EXPECT_FALSE(overlap(r, l.rect(kUI + other))) << "overlaps " << other;
            }
            for (const std::string& hud : kHudTexts) EXPECT_FALSE(overlap(r, l.rect(hud))) << "covers " << hud;
            if (c.find("Weapon") == std::string::npos) {
                EXPECT_FALSE(overlap(r, l.rect("LevelCanvas/HUD/WeaponPanel"))) << "covers the weapon panel";
            }
            // Half transparent: the game shows through.
            const lw::Image* img = l.at(kUI + c)->getComponent<lw::Image>();
            ASSERT_NE(img, nullptr);
            EXPECT_LE(img->color.a, 0.7f);
            EXPECT_GE(img->color.a, 0.1f);
        }
        // A press lands on the control drawn there: nothing lies over the shown buttons, and the
        // free parts of the screen belong to the stick (left) and the look zone (right).
        for (const char* c : {"FireButton", "AimButton", "ReloadButton", "GrenadeButton", "JumpButton", "SprintButton",
                              "ActiveWeaponButton", "InactiveWeaponButton"}) {
            SCOPED_TRACE(c);
            EXPECT_EQ(lw::UiSystem::eventTarget(l.ui->hitTest(l.rect(kUI + c).center())), l.at(kUI + c));
        }
        EXPECT_EQ(lw::UiSystem::eventTarget(l.ui->hitTest({s.w * 0.15f, s.h * 0.3f})), l.at(kUI + "MoveStick"));
        EXPECT_EQ(lw::UiSystem::eventTarget(l.ui->hitTest({s.w * 0.6f, s.h * 0.6f})), l.at(kUI + "LookZone"));
        EXPECT_EQ(lw::UiSystem::eventTarget(l.ui->hitTest(l.rect("LevelCanvas/HUD/RewardAmmoButton").center())),
                  l.at("LevelCanvas/HUD/RewardAmmoButton"));
    }
}

// Every level plays its touch look with the kit's zone: the input state's own touch look and
// its first-finger rule stay out of it.
TEST(MobileLayout, EveryLevelWiresTheTouchControls) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        Level l(n);
        auto* in = l.at("Player")->getComponent<lw::FieldkitInputs>();
        ASSERT_NE(in, nullptr);
        EXPECT_TRUE(in->useMobileControls);
        EXPECT_EQ(in->mobileUI.get(), l.at("LevelCanvas/HUD/MobileUI"));
        EXPECT_TRUE(in->mobileUI->activeSelf());
        EXPECT_EQ(in->touchLookArea.get(), nullptr);
        EXPECT_NE(l.at(kUI + "LookZone")->getComponent<lw::OnScreenTouchZone>(), nullptr);
        EXPECT_NE(l.at(kUI + "MoveStick")->getComponent<lw::OnScreenJoystick>(), nullptr);
        EXPECT_NE(l.at("LevelCanvas/HUD/MobileUI")->getComponent<lw::MobileInput>(), nullptr);
        auto* sw = l.at("LevelCanvas/HUD/MobileUI")->getComponent<lw::WeaponSwitcherMobile>();
        ASSERT_NE(sw, nullptr);
        EXPECT_NE(sw->activeWeaponButton.get(), nullptr);
        EXPECT_NE(sw->inactiveWeaponButton.get(), nullptr);
    }
}
