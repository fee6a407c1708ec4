/*
 * Builds a small level, presses keys and buttons or calls the game's components directly, then
 * reads back what the HUD shows: label texts, sprite names, active flags and log lines. HudLevel
 * has already run one frame when a test gets it, so the first checks need no step. Fed input acts
 * when a frame is stepped, while direct calls such as AddAmmo must show at once. Log counts run on
 * through a whole test, so a later count includes earlier lines. The last test builds its own bare
 * world instead.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ads/AdNetwork.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdService.h"
#include "game/weapons/GrenadeInventory.h"
#include "game/weapons/Weapon.h"
#include "tests/hud/HudLevel.h"

using json = nlohmann::json;
using lw::KeyCode;
using lw::Weapon;
using lw::test::HudLevel;

namespace {

// Stands in for the ad manager: counts the rewarded-ammo requests.
class AmmoAds : public lw::Component, public lw::AdService {
  public:
    int ammoShows = 0;
    // Registering on creation lets the HUD button find this object, so a press made before it is
    // added reaches nothing.
    void onCreate() override { registerInstance(this, this); }
    void onDestroy() override { unregisterInstance(this); }
    void TryShowInterstitialAtTransition() override {}
    void LoadBannerAdaptive() override {}
    void HideBannerForGameplay() override {}
    void ShowRewardedForAmmo() override { ++ammoShows; }
    void ShowRewardedForRevive(std::function<void()>) override {}
};

}  // namespace

TEST(HUD, TheGunInHandItsRoundsAndTheOtherSlot) {
    HudLevel l;
    EXPECT_EQ(l.text("HUD/Ammo"), "30 / 120") << "the manager's first frame refreshes the HUD";
    EXPECT_EQ(l.sprite("HUD/AmmoIcon"), "rifleRound");
    EXPECT_EQ(l.sprite("HUD/Active"), "ak47");
    EXPECT_EQ(l.sprite("HUD/Other"), "shotgun");
    EXPECT_FALSE(l.shown("HUD/Reserve"));
    EXPECT_EQ(l.text("HUD/Grenades"), "2");

    l.tap(KeyCode::Alpha2);
    EXPECT_EQ(l.text("HUD/Ammo"), "8 / 24");
    EXPECT_EQ(l.sprite("HUD/AmmoIcon"), "shell");
    EXPECT_EQ(l.sprite("HUD/Active"), "shotgun");
    EXPECT_EQ(l.sprite("HUD/Other"), "ak47");

    // A shot and a reload rewrite the text; the reserve label stays hidden whatever the
    // scene did with it.
    l.at("HUD/Reserve")->setActive(true);
    // Held for exactly one step, the button fires one shot: 8 becomes 7 and the reserve stays at
    // 24. The release is first seen by the next frame.
    l.w.input().feedMouseButton(0, true);
    l.w.step();
    l.w.input().feedMouseButton(0, false);
    EXPECT_EQ(l.text("HUD/Ammo"), "7 / 24");
    EXPECT_FALSE(l.shown("HUD/Reserve"));
    // The reload tops up the magazine from the reserve: one round is missing, so 7 / 24 becomes 8
    // / 23.
    l.manager->GetActiveWeapon()->Reload();
    l.w.stepSeconds(0.1);
    EXPECT_EQ(l.text("HUD/Ammo"), "8 / 23");
    // No step follows, so AddAmmo has to refresh the label itself: 23 + 70 gives 93.
    l.manager->AddAmmo(70);
    EXPECT_EQ(l.text("HUD/Ammo"), "8 / 93");
}

TEST(HUD, NoGunOneSlotAndAModelItDoesNotKnow) {
    {
        // The first slot is in hand and holds no gun. All three icons then take the empty-slot
        // sprite, the other slot's too, although Gun0 sits there.
        HudLevel l(json::array(), false, json{"Slots/Empty", "Slots/Gun0"});
        EXPECT_EQ(l.text("HUD/Ammo"), "");
        EXPECT_EQ(l.sprite("HUD/AmmoIcon"), "empty");
        EXPECT_EQ(l.sprite("HUD/Active"), "empty");
        EXPECT_EQ(l.sprite("HUD/Other"), "empty");
    }
    {
        HudLevel l(json::array(), false, json{"Slots/Gun1"});
        EXPECT_EQ(l.text("HUD/Ammo"), "8 / 24");
        EXPECT_EQ(l.sprite("HUD/Active"), "shotgun");
        EXPECT_EQ(l.sprite("HUD/Other"), "fromTheScene")
            << "one slot: the other icon keeps the scene's sprite";
        // Writing the field does not refresh the HUD, hence the explicit UpdateHUD. Neither 7 nor
        // -1 has a sprite assigned, and neither may borrow another gun's picture.
        l.manager->GetActiveWeapon()->thisWeaponModel = static_cast<Weapon::WeaponModel>(7);
        l.hud->UpdateHUD();
        EXPECT_EQ(l.sprite("HUD/Active"), "");
        EXPECT_EQ(l.sprite("HUD/AmmoIcon"), "");
        EXPECT_EQ(l.hud->GetWeaponSprite(static_cast<Weapon::WeaponModel>(-1)), "");
    }
}

TEST(HUD, GrenadeModeSwapsTheFireButtonAndAimingHidesTheDot) {
    HudLevel l;
    l.tap(KeyCode::G);
    EXPECT_FALSE(l.shown("HUD/Fire"));
    EXPECT_TRUE(l.shown("HUD/Throw"));
    l.manager->EquipWeapon(0);
    EXPECT_TRUE(l.shown("HUD/Fire"));
    EXPECT_FALSE(l.shown("HUD/Throw"));
    // The label takes the number passed in, not the stock, from which nothing has been thrown.
    l.hud->UpdateGrenadeUI(0);
    EXPECT_EQ(l.text("HUD/Grenades"), "0");

    l.w.input().feedMouseButton(1, true);
    l.w.step();
    EXPECT_FALSE(l.shown("HUD/Dot"));
    l.w.input().feedMouseButton(1, false);
    l.w.step();
    EXPECT_TRUE(l.shown("HUD/Dot"));
}

TEST(HUD, ThePromptIsATextOnADesktopAndAButtonOnAPhone) {
    // The crate stands far from the player at the origin, so the prompts checked here come from
    // the direct calls below.
    HudLevel l(json::array({lw::test::pickup("Crate", "Ammo", 30, {10, 0, 10})}));
    auto* crate = l.at("Crate")->getComponent<lw::ItemPickup>();
    l.hud->ShowInteract(crate, true, "HP full");
    EXPECT_EQ(l.logCount("HUDManager.ShowInteract called by: Crate - show: True - msg: HP full"),
              1);
    EXPECT_EQ(l.logCount("ShowInteract called: show=True, msg=HP full"), 1);
    EXPECT_EQ(l.logCount("isMobile = False"), 1);
    EXPECT_EQ(l.logCount("Setting interactText: HP full"), 1);
    EXPECT_TRUE(l.shown("HUD/Prompt"));
    EXPECT_EQ(l.text("HUD/Prompt"), "HP full");
    EXPECT_FALSE(l.shown("HUD/PickupButton"));
    EXPECT_EQ(l.hud->offeredPickup(), crate);

    // The flag is read at each ShowInteract, so switching it in mid-level changes how the next
    // prompt appears.
    l.setMobile(true);
    l.hud->ShowInteract(crate, true, "Press F to pick up Ammo (+30)");
    EXPECT_EQ(l.logCount("isMobile = True"), 1);
    EXPECT_EQ(l.logCount("Setting interactText: Press F to pick up Ammo (+30)"), 0);
    EXPECT_TRUE(l.shown("HUD/PickupButton"));
    EXPECT_FALSE(l.shown("HUD/Prompt"));
    EXPECT_EQ(l.text("HUD/Prompt"), "HP full") << "the label's text is left alone on a phone";

    // Any hide forgets the offered pickup, and no pickup prints as an empty name.
    l.hud->ShowInteract(nullptr, false, "");
    EXPECT_EQ(l.logCount("HUDManager.ShowInteract called by:  - show: False - msg: "), 1);
    EXPECT_EQ(l.hud->offeredPickup(), nullptr);
    EXPECT_FALSE(l.shown("HUD/PickupButton"));
}

TEST(HUD, ThePickupButtonTakesTheOfferedPickupWhileItLasts) {
    HudLevel l(json::array({lw::test::pickup("Crate", "Ammo", 30, {10, 0, 10})}));
    l.hud->OnPickupButton();  // nothing offered
    EXPECT_EQ(l.logCount("Adding 30 ammo..."), 0);
    auto* crate = l.at("Crate")->getComponent<lw::ItemPickup>();
    l.hud->ShowInteract(crate, true, "x");
    // Two presses in one frame must take the crate once: 120 + 30 = 150, logged a single time.
    l.hud->OnPickupButton();
    l.hud->OnPickupButton();
    EXPECT_EQ(l.logCount("Added 30 ammo! Total now: 150"), 1);
    // The crate is gone after this step, so the local pointer is dead and the HUD's own reference
    // has to notice the loss.
    l.w.step();
    EXPECT_EQ(l.at("Crate"), nullptr);
    l.hud->OnPickupButton();  // destroyed since: nothing
    EXPECT_EQ(l.logCount("Adding 30 ammo..."), 1);
}

TEST(HUD, TheRewardedAmmoButtonAsksTheAdServiceWhenThereIsOne) {
    HudLevel l;
    l.hud->OnRewardAmmoButton();  // no ad service yet: nothing, and no crash
    EXPECT_EQ(l.text("HUD/Ammo"), "30 / 120");
    auto* ads = l->createObject("Ads")->addComponent<AmmoAds>();
    l.hud->OnRewardAmmoButton();
    EXPECT_EQ(ads->ammoShows, 1);
}

// The button through the game's own ad manager on the simulated network: each reward earned
// adds 70 rounds to the gun in hand once and brings the HUD up to date; a viewer who closes
// early gets nothing.
TEST(HUD, TheRewardedAmmoAddsSeventyRoundsOncePerRewardEarned) {
    HudLevel l(json::parse(R"([{"name": "Ads", "components": [{"type": "AdManager"}]}])"));
    lw::AdNetwork* net = lw::AdNetwork::of(l.w.world());
    // Plays one ad to its end: press, step while the card is on screen, then two more frames for
    // what follows the close. If no ad opens, the loop is skipped.
    auto watch = [&] {
        l.hud->OnRewardAmmoButton();
        while (net->card()) l.w.step();
        l.w.step(2);
    };
    l.w.stepSeconds(1.5);  // the network starts, the ammo ad loads
    ASSERT_TRUE(lw::AdManager::Instance->rewardedAdAmmo);
    watch();
    EXPECT_EQ(l.text("HUD/Ammo"), "30 / 190");
    EXPECT_EQ(l.logCount("Adding 70 ammo..."), 1);
    EXPECT_EQ(l.logCount("[Ads] User watched rewarded (ammo)."), 1);
    EXPECT_EQ(l.logCount("[Ads] +70 ammo diberikan!"), 1);
    const auto m = l.w.log().messages();
    // Each of these lines was logged once, so comparing first positions fixes the order: watched,
    // rounds added, confirmation.
    const int added = l.w.log().indexOf("Adding 70 ammo...");
    EXPECT_LT(added, l.w.log().indexOf("[Ads] +70 ammo diberikan!"));
    EXPECT_LT(l.w.log().indexOf("[Ads] User watched rewarded (ammo)."), added);
    // Right after the close the slot holds the spent ad; half a second later a new one loads.
    EXPECT_EQ(l.logCount("[Ads] Rewarded (ammo) not ready!"), 0);
    l.hud->OnRewardAmmoButton();
    EXPECT_EQ(l.logCount("[Ads] Rewarded (ammo) not ready!"), 1);
    l.w.stepSeconds(1.5);
    // Copying the current settings and changing one field keeps the others; the next ad then
    // closes without a reward.
    lw::AdSettings early = net->settings();
    early.rewardWithheld = true;
    net->configure(early);
    watch();
    EXPECT_EQ(l.text("HUD/Ammo"), "30 / 190");
    EXPECT_EQ(l.logCount("Adding 70 ammo..."), 1);
    // One close for each of the two ads played; the press that found nothing ready adds none.
    EXPECT_EQ(l.logCount("[Ads] Rewarded(Ammo) closed → reload"), 2);
    (void)m;
}

TEST(HUD, ALevelMissingItsHudPiecesStillPlays) {
    // Every reference unset, and then no HUD at all: the callers skip what is missing.
    lw::test::TestWorld w;
    w.installServices();
    w.addScene("Bare", json::parse(R"([
        {"name": "Gun", "components": [{"type": "Weapon", "magazineSize": 5, "totalAmmo": 5, "shootingDelay": 0.1}]},
        {"name": "Weapons", "components": [{"type": "WeaponManager", "weaponSlots": ["Gun"]}]},
        {"name": "Stock", "components": [{"type": "GrenadeInventory", "grenadeCount": 1}]},
        {"name": "HUD", "components": [{"type": "HUDManager"}]}])"));
    w.compile();
    w->loadFirstScene(0);
    w.step();
    auto* hud = lw::HUDManager::Instance.get();
    auto* m = lw::WeaponManager::Instance.get();
    auto* gun = m->GetActiveWeapon();
    hud->UpdateHUD();
    hud->SetGrenadeMode(true);
    hud->ShowInteract(nullptr, true, "x");
    gun->enterADS();
    gun->exitADS();
    m->EquipGrenade();
    m->ThrowGrenade();  // no grenade template or hand: the gun comes back, the grenade stays
    EXPECT_FALSE(m->isGrenadeEquipped);
    EXPECT_EQ(lw::GrenadeInventory::Instance->grenadeCount, 1);
    // The HUD goes at once, so the calls below run without one and hud dangles from here on. The
    // gun's own state must still change: 5 + 3 = 8 rounds in reserve, and aiming turns on.
    w->destroyImmediate(&hud->object());
    m->EquipWeapon(0);
    m->AddAmmo(3);
    gun->enterADS();
    EXPECT_EQ(gun->totalAmmo, 8);
    EXPECT_TRUE(gun->isADS);
}
