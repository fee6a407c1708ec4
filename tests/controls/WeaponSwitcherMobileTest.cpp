/*
 * Checks how the touch weapon switcher moves the manager's active slot, both through its own
 * methods and through clicks on the two buttons it is wired to. The Switcher rig adds those
 * buttons and the component to the HUD level, and the tests read the result from the manager's
 * index, the slot objects and the log. Log counts add up over a whole test, so an expected count
 * includes the earlier calls. The last test reuses the same objects in a scene without a weapon
 * manager.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/controls/WeaponSwitcherMobile.h"
#include "tests/hud/HudLevel.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::Button;
using lw::WeaponSwitcherMobile;
using lw::test::HudLevel;

namespace {

// The order matters: the last test edits entries 1 (OtherButton) and 2 (Switcher) by index.
// OtherButton carries a scene binding that adds one round, so a test can tell whether it still
// runs beside the listener the switcher adds.
json switcherObjects() {
    return json::array({
        {{"name", "ActiveButton"}, {"components", {{{"type", "Button"}}}}},
        {{"name", "OtherButton"}, {"components", {{{"type", "Button"}, {"onClick", {{{"target", "Weapons"},
                                                                                       {"component", "WeaponManager"},
                                                                                       {"operation", "AddAmmo"},
                                                                                       {"arg", 1}}}}}}}},
        {{"name", "Switcher"}, {"components", {{{"type", "WeaponSwitcherMobile"}, {"input", "Player"},
                                                 {"activeWeaponButton", "ActiveButton"},
                                                 {"inactiveWeaponButton", "OtherButton"}}}}},
    });
}

struct Switcher {
    HudLevel l;
    WeaponSwitcherMobile* s = nullptr;
    // A null `slots` leaves Gun0 in slot 0 and Gun1 in slot 1; the three-slot test passes its own
    // list.
    explicit Switcher(json slots = nullptr) : l(switcherObjects(), true, std::move(slots)) {
        s = l.at("Switcher")->getComponent<WeaponSwitcherMobile>();
    }
    Button& button(const char* name) { return *l.at(name)->getComponent<Button>(); }
    int active() { return l.manager->activeIndex(); }
    bool slotShown(const std::string& path) { return l.at(path)->activeSelf(); }
};

}  // namespace

TEST(WeaponSwitcherMobile, WithTwoSlotsNextSwapAndPreviousAllGoToTheOther) {
    Switcher sw;
    ASSERT_EQ(sw.active(), 0);
    sw.s->NextWeapon();
    EXPECT_EQ(sw.active(), 1);
    EXPECT_EQ(sw.l.logCount("Switching from weapon 0 to weapon 1"), 1);
    EXPECT_TRUE(sw.slotShown("Slots/Gun1"));
    EXPECT_FALSE(sw.slotShown("Slots/Gun0"));
    EXPECT_EQ(sw.l.sprite("HUD/Active"), "shotgun") << "the manager refreshes the HUD's icons";
    sw.s->SwapWeapon();
    EXPECT_EQ(sw.active(), 0);
    EXPECT_EQ(sw.l.logCount("Switching from weapon 1 to weapon 0"), 1);
    sw.s->PreviousWeapon();
    EXPECT_EQ(sw.active(), 1);
    EXPECT_EQ(sw.l.logCount("Switching from weapon 1 to weapon 0"), 1) << "previous logs nothing";
    sw.s->SwitchToInactiveWeapon();
    EXPECT_EQ(sw.active(), 0);
}

TEST(WeaponSwitcherMobile, WithThreeSlotsItWrapsBothWays) {
    // The third slot is empty but still counts as a stop: the index may land on 2, and going round
    // takes three steps.
    Switcher sw(json{"Slots/Gun0", "Slots/Gun1", "Slots/Empty"});
    sw.l.manager->SwitchWeapon(2);
    sw.s->NextWeapon();
    EXPECT_EQ(sw.active(), 0);
    EXPECT_EQ(sw.l.logCount("Switching from weapon 2 to weapon 0"), 1);
    sw.l.manager->SwitchWeapon(2);
    sw.s->PreviousWeapon();
    EXPECT_EQ(sw.active(), 1);
    sw.s->PreviousWeapon();
    EXPECT_EQ(sw.active(), 0);
    // From index 0 a plain decrement would give -1; the wrap has to give 2, the last slot.
    sw.s->PreviousWeapon();
    EXPECT_EQ(sw.active(), 2);
}

TEST(WeaponSwitcherMobile, TheButtonsLogTheInactiveOneSwitchesAndSceneBindingsStay) {
    Switcher sw;
    // Gun0 is in hand now. Its reserve is kept because after the second click the active weapon is
    // Gun1.
    const int reserve = sw.l.manager->GetActiveWeapon()->totalAmmo;
    EXPECT_TRUE(sw.button("ActiveButton").click());
    EXPECT_EQ(sw.l.logCount("Active weapon button clicked - no action needed"), 1);
    EXPECT_EQ(sw.active(), 0);

    // One click runs both the scene binding and the switch. The round ends up on Gun0, so AddAmmo
    // has to run while Gun0 is still in hand, before the listener switches to slot 1.
    EXPECT_TRUE(sw.button("OtherButton").click());
    EXPECT_EQ(sw.l.logCount("Inactive weapon button clicked - switching weapon"), 1);
    EXPECT_EQ(sw.l.logCount("Switching from weapon 0 to weapon 1"), 1);
    EXPECT_EQ(sw.active(), 1);
    // The scene's own binding on the button ran too (one round for the gun then in hand).
    EXPECT_EQ(sw.l.at("Slots/Gun0")->getComponent<lw::Weapon>()->totalAmmo, reserve + 1);
    // One run-time listener each, however often the buttons are set up.
    EXPECT_EQ(sw.button("ActiveButton").listenerCount(), 1u);
    // The scene's AddAmmo binding is not part of this count, or it would be 2.
    EXPECT_EQ(sw.button("OtherButton").listenerCount(), 1u);
}

TEST(WeaponSwitcherMobile, SwitchingInGrenadeModeTakesTheGunOutAndKeepsGrenadeMode) {
    Switcher sw;
    // Equipping the grenade hides the gun but leaves slot 0 as the active index, so the switch
    // below still goes from 0 to 1.
    sw.l.manager->EquipGrenade();
    ASSERT_TRUE(sw.l.manager->isGrenadeEquipped);
    ASSERT_FALSE(sw.slotShown("Slots/Gun0"));
    sw.s->SwitchToInactiveWeapon();
    EXPECT_EQ(sw.active(), 1);
    EXPECT_TRUE(sw.slotShown("Slots/Gun1"));
    EXPECT_TRUE(sw.l.manager->isGrenadeEquipped);
}

TEST(WeaponSwitcherMobile, WithoutAWeaponManagerTheButtonReportsItAndPreviousIsSilent) {
    lw::test::TestWorld w;
    w.installServices();
    json objects = switcherObjects();
    // Both references name objects this scene does not have: the binding targets Weapons and the
    // switcher's input is Player.
    objects[1]["components"][0].erase("onClick");
    objects[2]["components"][0].erase("input");
    w.addScene("Bare", objects);
    w.compile();
    w->loadFirstScene(0);
    w.step();
    auto* s = w->findByPath("Switcher")->getComponent<WeaponSwitcherMobile>();
    w->findByPath("OtherButton")->getComponent<Button>()->click();
    EXPECT_EQ(w.log().count("Inactive weapon button clicked - switching weapon"), 1);
    EXPECT_EQ(w.log().count("WeaponManager instance not found!"), 1);
    // Comparing the size of the whole log catches a line with any text, not just the message
    // expected above.
    const size_t lines = w.log().entries().size();
    s->PreviousWeapon();
    EXPECT_EQ(w.log().entries().size(), lines);
}
