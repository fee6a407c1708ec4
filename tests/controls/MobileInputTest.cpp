/*
 * Presses the touch buttons by calling the component's methods and checks what changes in the gun,
 * the weapon manager, the HUD, the pickups and the log. The tests that need a level each build a
 * Buttons rig of their own, so slots and log counts start fresh. Effects that take frames, such as
 * firing from a hold or finishing a reload, are checked after stepping the world. The last test
 * uses a scene that holds the component alone.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/controls/MobileInput.h"
#include "game/weapons/GrenadeInventory.h"
#include "game/weapons/Weapon.h"
#include "tests/hud/HudLevel.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::MobileInput;
using lw::Weapon;
using lw::test::HudLevel;

namespace {

// The HUD level with the buttons' forwarding component beside it; `slots` may put an empty
// slot in hand.
struct Buttons {
    HudLevel l;
    MobileInput* mi = nullptr;
    // `more` holds scene objects a test wants beside the buttons. The level has to be built before
    // the lookup, and `mi` points into it, so it is valid only while `l` lives.
    explicit Buttons(json more = json::array(), json slots = nullptr)
        : l(withButtons(std::move(more)), true, std::move(slots)) {
        mi = l.at("TouchButtons")->getComponent<MobileInput>();
    }
    static json withButtons(json more) {
        more.push_back({{"name", "TouchButtons"}, {"components", {{{"type", "MobileInput"}}}}});
        return more;
    }
    Weapon& gun(int slot) { return *l.at("Slots/Gun" + std::to_string(slot))->getComponent<Weapon>(); }
};

}  // namespace

TEST(MobileInput, FireHoldsTheGunInHandAndLetsGoOfIt) {
    Buttons b;
    Weapon& g = b.gun(0);
    const int before = g.bulletsLeft;
    b.mi->MobileShootDown();
    EXPECT_TRUE(g.isMobileShootHeld());
    EXPECT_FALSE(b.gun(1).isMobileShootHeld());
    b.l.w.stepSeconds(0.5);
    EXPECT_LT(g.bulletsLeft, before) << "the gun fires from the hold on its next frames";
    b.mi->MobileShootUp();
    EXPECT_FALSE(g.isMobileShootHeld());
    // Read afresh after the release, since the hold has already used up rounds; another half
    // second must leave this count unchanged.
    const int after = g.bulletsLeft;
    b.l.w.stepSeconds(0.5);
    EXPECT_EQ(g.bulletsLeft, after);
}

TEST(MobileInput, WithAnEmptySlotInHandTheGunButtonsDoNothing) {
    Buttons b(json::array(), json{"Slots/Empty", "Slots/Gun0"});
    ASSERT_EQ(b.l.manager->GetActiveWeapon(), nullptr);
    b.mi->MobileShootDown();
    b.mi->MobileReload();
    b.mi->MobileToggleADS();
    b.l.w.stepSeconds(0.5);
    b.mi->MobileShootUp();
    // Gun0 sits in the second slot here, but gun() looks it up by object name, so 0 still finds
    // it. A press with nothing in hand must not reach the gun in the other slot.
    Weapon& g = b.gun(0);
    EXPECT_FALSE(g.isMobileShootHeld());
    EXPECT_FALSE(g.isReloading);
    EXPECT_FALSE(g.isADS);
    EXPECT_EQ(g.bulletsLeft, g.magazineSize);
}

TEST(MobileInput, ReloadStartsOnlyWhenTheMagazineIsNotFull) {
    Buttons b;
    Weapon& g = b.gun(0);
    ASSERT_EQ(g.bulletsLeft, g.magazineSize);
    b.mi->MobileReload();
    EXPECT_FALSE(g.isReloading) << "a full magazine";
    g.bulletsLeft = 10;
    b.mi->MobileReload();
    EXPECT_TRUE(g.isReloading);
    // The extra 0.1 s takes the clock past the end of the reload, so the check does not hang on
    // which frame finishes it.
    b.l.w.stepSeconds(g.reloadTime + 0.1);
    EXPECT_FALSE(g.isReloading);
    EXPECT_EQ(g.bulletsLeft, g.magazineSize);
}

TEST(MobileInput, AimTogglesByTheGunsOwnState) {
    Buttons b;
    Weapon& g = b.gun(0);
    b.mi->MobileToggleADS();
    EXPECT_TRUE(g.isADS);
    b.mi->MobileToggleADS();
    EXPECT_FALSE(g.isADS);
    g.enterADS();  // aimed some other way: the button now leaves aiming
    b.mi->MobileToggleADS();
    EXPECT_FALSE(g.isADS);
}

TEST(MobileInput, GrenadeSaysItWasPressedAndTheManagerDecides) {
    Buttons b;
    b.mi->SelectGrenade();
    EXPECT_EQ(b.l.logCount(">>> Tombol Grenade Diklik <<<"), 1);
    EXPECT_TRUE(b.l.manager->isGrenadeEquipped);
    EXPECT_TRUE(b.l.shown("HUD/Throw"));

    // A weapon button leaves grenade mode for that slot.
    b.mi->SelectWeapon(1);
    EXPECT_FALSE(b.l.manager->isGrenadeEquipped);
    EXPECT_EQ(b.l.manager->activeIndex(), 1);
    EXPECT_TRUE(b.l.shown("HUD/Fire"));

    // With no stock the press is still logged, which makes two with the first one above, but the
    // manager refuses and the mode stays off.
    lw::GrenadeInventory::Instance->grenadeCount = 0;
    b.mi->SelectGrenade();
    EXPECT_EQ(b.l.logCount(">>> Tombol Grenade Diklik <<<"), 2);
    EXPECT_EQ(b.l.logCount("[Grenade] Cannot equip, stock 0"), 1);
    EXPECT_FALSE(b.l.manager->isGrenadeEquipped);
}

TEST(MobileInput, PickupTakesWhatThePromptOffersAndNothingOtherwise) {
    Buttons b(json::array({lw::test::pickup("Crate", "Ammo", 30, {0, 0, 5})}));
    b.mi->MobilePickup();  // nothing offered yet
    EXPECT_NE(b.l.at("Crate"), nullptr);
    // The crate lies at z = 5, so this leaves the player 0.4 away from it and the prompt has
    // something to offer.
    b.l.movePlayer({0, 0, 4.6f});
    b.mi->MobilePickup();
    EXPECT_EQ(b.l.logCount("Added 30 ammo! Total now: 150"), 1);
    b.l.w.step();
    EXPECT_EQ(b.l.at("Crate"), nullptr);
}

TEST(MobileInput, WithoutAWeaponManagerOrHudEveryButtonIsHarmless) {
    lw::test::TestWorld w;
    w.installServices();
    w.addScene("Bare", json::array({{{"name", "TouchButtons"}, {"components", {{{"type", "MobileInput"}}}}}}));
    w.compile();
    w->loadFirstScene(0);
    w.step();
    MobileInput* mi = w->findByPath("TouchButtons")->getComponent<MobileInput>();
    mi->MobileShootDown();
    mi->MobileShootUp();
    mi->MobileReload();
    mi->MobileToggleADS();
    mi->SelectGrenade();
    mi->SelectWeapon(0);
    mi->MobilePickup();
    // The press is logged even with no manager to act on it; the other calls only have to return.
    EXPECT_EQ(w.log().count(">>> Tombol Grenade Diklik <<<"), 1);
}
