#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/controls/FieldkitInputs.h"
#include "game/hud/HUDManager.h"
#include "game/interaction/InteractionManager.h"
#include "game/interaction/ItemPickup.h"
#include "game/interaction/PickupSpin.h"
#include "game/weapons/GlobalReferences.h"
#include "game/weapons/GrenadeInventory.h"
#include "game/weapons/Throwables.h"
#include "game/weapons/WeaponManager.h"
#include "tests/support/TestWorld.h"

using lw::SceneObject;

// What the HUD's, the grenades' and the pickups' steps take on trust (the singletons and the
// HUD's required pieces), every shipped level provides, so none of the skips is ever taken
// in play.
TEST(ShippedHud, EveryLevelSetsTheHudTheGrenadesAndThePickups) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        lw::test::TestWorld t;
        t.installServices();
        t->content().load(LW_CONTENT_DIR);
        ASSERT_TRUE(t->loadFirstScene("Scenes/Level0" + std::to_string(n)));
        t.step();
        lw::World& w = t.world();
        auto* hud = lw::HUDManager::Instance.get();
        auto* m = lw::WeaponManager::Instance.get();
        auto* stock = lw::GrenadeInventory::Instance.get();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(m, nullptr);
        ASSERT_NE(stock, nullptr);
        EXPECT_GT(stock->grenadeCount, 0) << "a starting stock";
        ASSERT_NE(lw::GlobalReferences::Instance.get(), nullptr);
        EXPECT_NE(lw::GlobalReferences::Instance->grenadeExplosionEffect, nullptr);

        // The HUD's required references, and the optional ones the level uses.
        for (auto* label :
             {hud->magazineAmmoUI.get(), hud->grenadeText.get(), hud->interactText.get()})
            EXPECT_NE(label, nullptr);
        for (auto* image :
             {hud->ammoTypeUI.get(), hud->activeWeaponUI.get(), hud->unActiveWeaponUI.get()})
            EXPECT_NE(image, nullptr);
        for (auto* o : {hud->shootButton.get(), hud->grenadeButton.get(), hud->middleDot.get(),
                        hud->pickupButton.get()})
            EXPECT_NE(o, nullptr);
        EXPECT_EQ(hud->inputRef.get(), w.findActive("Player")->getComponent<lw::FieldkitInputs>());
        EXPECT_FALSE(hud->emptySlotSprite.empty());
        for (auto model : {lw::Weapon::WeaponModel::AK47, lw::Weapon::WeaponModel::MP5,
                           lw::Weapon::WeaponModel::M416, lw::Weapon::WeaponModel::SHOTGUN})
            EXPECT_FALSE(hud->GetWeaponSprite(model).empty());
        // What the first frame put on it.
        lw::Weapon* gun = m->GetActiveWeapon();
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(hud->magazineAmmoUI->text,
                  std::to_string(gun->bulletsLeft) + " / " + std::to_string(gun->totalAmmo));
        EXPECT_EQ(hud->activeWeaponUI->sprite, hud->GetWeaponSprite(gun->thisWeaponModel));
        EXPECT_EQ(hud->grenadeText->text, std::to_string(stock->grenadeCount));
        EXPECT_TRUE(hud->middleDot->activeInHierarchy());
        EXPECT_FALSE(hud->interactText->object().activeSelf());
        // The death and the revive reach the weapon panel by name and through the player.
        SceneObject* panel = w.findActive("WeaponPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(hud->magazineAmmoUI->object().isChildOf(panel));
        // The mobile UI holds the fire and throw buttons the grenade mode swaps; the throw
        // button throws, the reward button asks for the ad.
        SceneObject* mobile =
            w.findActive("Player")->getComponent<lw::FieldkitInputs>()->mobileUI.get();
        ASSERT_NE(mobile, nullptr);
        EXPECT_TRUE(hud->shootButton->isChildOf(mobile));
        EXPECT_TRUE(hud->grenadeButton->isChildOf(mobile));
        EXPECT_EQ(m->shootButton.get(), hud->shootButton.get());
        EXPECT_EQ(m->grenadeButton.get(), hud->grenadeButton.get());
        auto* throwButton = hud->grenadeButton->getComponent<lw::Button>();
        ASSERT_NE(throwButton, nullptr);
        ASSERT_EQ(throwButton->onClick.size(), 1u);
        SceneObject* reward = w.findActive("LevelCanvas/HUD/RewardAmmoButton");
        ASSERT_NE(reward, nullptr);
        ASSERT_NE(reward->getComponent<lw::Button>(), nullptr);
        EXPECT_EQ(reward->getComponent<lw::Button>()->onClick.size(), 1u);

        // The grenade: a body that falls, a collider, the fuse and blast tuned as the game's.
        ASSERT_NE(m->grenadePrefab, nullptr);
        ASSERT_NE(m->grenadeHandPoint.get(), nullptr);
        EXPECT_TRUE(m->grenadeHandPoint->isChildOf(&lw::Camera::main(w)->object()));
        SceneObject* g = w.instantiate(*m->grenadePrefab, {0, -40, 0}, lw::Quat::identity());
        auto* th = g->getComponent<lw::Throwables>();
        ASSERT_NE(th, nullptr);
        EXPECT_EQ(th->delay, 3.f);
        EXPECT_EQ(th->damageRadius, 20.f);
        EXPECT_EQ(th->explosionForce, 1200.f);
        ASSERT_NE(g->getComponent<lw::Rigidbody>(), nullptr);
        EXPECT_TRUE(g->getComponent<lw::Rigidbody>()->useGravity);
        EXPECT_NE(g->getComponent<lw::Collider>(), nullptr);
        EXPECT_FALSE(g->getComponentsInChildren<lw::MeshRenderer>().empty());
        EXPECT_FALSE(g->getComponentsInChildren<lw::ParticleSystem>().empty())
            << "the blinking light";
        w.destroyImmediate(g);

        // The look-at check sees from the player's eye with its own prompt.
        auto* look = w.findFirst<lw::InteractionManager>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->playerCamera.get(), lw::Camera::main(w));
        ASSERT_NE(look->interactText.get(), nullptr);
        EXPECT_NE(look->interactText.get(), hud->interactText.get())
            << "a shared label would flicker";
        EXPECT_NE(look->interactButton.get(), hud->pickupButton.get());

        // One pickup of each kind at least, each with its trigger and a model that turns.
        int kinds[3] = {0, 0, 0};
        for (auto* p : w.findAll<lw::ItemPickup>()) {
            kinds[static_cast<int>(p->pickupType)]++;
            EXPECT_GT(p->amount, 0);
            auto* trigger = p->getComponent<lw::Collider>();
            ASSERT_NE(trigger, nullptr);
            EXPECT_TRUE(trigger->isTrigger);
            EXPECT_NE(p->object().getComponentInChildren<lw::PickupSpin>(), nullptr);
            EXPECT_FALSE(p->object().getComponentsInChildren<lw::MeshRenderer>().empty());
            const lw::Vec3 at = p->transform().position();
            EXPECT_LT(std::abs(at.x), 18.f);
            EXPECT_LT(std::abs(at.z), 18.f);
        }
        for (int k : kinds) EXPECT_GE(k, 1);
    }
}
