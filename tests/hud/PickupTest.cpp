/*
 * Plays small levels built from a json list of pickups and checks what taking, refusing or leaving
 * one does to the log, the labels, the stock and the player's health. A pickup is reached along
 * two paths: the trigger the player walks into, shown under HUD, and the ray from the player's
 * eye, shown under Look. The tests move the player, tap F or call the handlers directly, then read
 * the outcome. Some results are read only after another world step, because the look-at state is
 * refreshed frame by frame.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/interaction/InteractionManager.h"
#include "game/weapons/GrenadeInventory.h"
#include "tests/hud/HudLevel.h"

using json = nlohmann::json;
using lw::ItemPickup;
using lw::KeyCode;
using lw::PickupType;
using lw::test::HudLevel;
using lw::test::pickup;

namespace {

// Looks the pickup up by name afresh on each call, so no pointer is kept to one that has been
// taken. Null means either that the object is gone or that it has no ItemPickup, which is why a
// null result stands for "taken" below.
ItemPickup* item(HudLevel& l, const std::string& name) {
    lw::SceneObject* o = l.at(name);
    return o ? o->getComponent<ItemPickup>() : nullptr;
}

}  // namespace

TEST(Pickup, WalkingOntoItOffersItAndFTakesItOnceEvenWhenAlsoLookedAt) {
    // The crate is 5 m ahead; the player walks onto it and looks at its model from inside the
    // trigger, so F reaches it through its own poll and through the look-at check in one frame.
    HudLevel l(json::array({pickup("Crate", "Ammo", 30, {0, 0, 5})}));
    // This stops 0.4 m short of the crate's centre at z = 5, which is inside the trigger with the
    // model still in front of the eye.
    l.movePlayer({0, 0, 4.6f});
    ASSERT_TRUE(item(l, "Crate")->isPlayerInRange());
    EXPECT_EQ(l.logCount("Trigger entered by: Player, Tag: Player"), 1);
    EXPECT_EQ(l.logCount("Player detected for Ammo!"), 1);
    EXPECT_TRUE(l.shown("HUD/Prompt"));
    EXPECT_EQ(l.text("HUD/Prompt"), "Press F to pick up Ammo (+30)");
    EXPECT_TRUE(l.shown("Look/Prompt")) << "the look-at check has its own prompt";
    EXPECT_EQ(l.text("Look/Prompt"), "Ammo (+30)");

    l.tap(KeyCode::F);
    EXPECT_EQ(l.logCount("Adding 30 ammo..."), 1);
    // The reserve was 120, so one payout gives 150. A second one through the other path would give
    // 180 and a log count of 2.
    EXPECT_EQ(l.logCount("Added 30 ammo! Total now: 150"), 1);
    EXPECT_EQ(l.text("HUD/Ammo"), "30 / 150");
    EXPECT_FALSE(l.shown("HUD/Prompt"));
    EXPECT_EQ(item(l, "Crate"), nullptr);
    // The HUD keeps track of the pickup it offers, so taking the pickup has to clear that as well
    // as hide the prompt.
    EXPECT_EQ(l.hud->offeredPickup(), nullptr);
    l.w.step();
    EXPECT_FALSE(l.shown("Look/Prompt"));
}

TEST(Pickup, SomethingElseEnteringIsLoggedAndIgnored) {
    HudLevel l(json::array({pickup("Box", "Grenade", 2, {0, 0, 8}),
                            {{"name", "Rock"},
                             {"position", {0, 5, 8}},
                             {"components",
                              {{{"type", "Rigidbody"}, {"mass", 1}},
                               {{"type", "SphereCollider"}, {"radius", 0.3}}}}}}));
    // At earth gravity a 5 m drop takes about one second, so 1.5 s leaves time for the rock to
    // pass through the trigger.
    l.w.stepSeconds(1.5);  // the rock falls through the trigger onto the floor
    EXPECT_EQ(l.logCount("Trigger entered by: Rock, Tag: Untagged"), 1);
    EXPECT_EQ(l.logCount("Player detected for Grenade!"), 0);
    EXPECT_FALSE(item(l, "Box")->isPlayerInRange());
    EXPECT_FALSE(l.shown("HUD/Prompt"));
    // The pickup is not in reach, so F must leave the starting stock of 2 alone.
    l.tap(KeyCode::F);
    EXPECT_EQ(lw::GrenadeInventory::Instance->grenadeCount, 2);

    // Walking in and out: offered, then forgotten.
    l.movePlayer({0, 0, 8});
    EXPECT_TRUE(l.shown("HUD/Prompt"));
    l.movePlayer({0, 0, -5});
    EXPECT_FALSE(item(l, "Box")->isPlayerInRange());
    EXPECT_FALSE(l.shown("HUD/Prompt"));
    EXPECT_EQ(l.hud->offeredPickup(), nullptr);
    // Coming back must offer the same box again, since leaving did not use it up. The stock then
    // goes from 2 to 4.
    l.movePlayer({0, 0, 8});
    l.tap(KeyCode::F);
    EXPECT_EQ(lw::GrenadeInventory::Instance->grenadeCount, 4);
    EXPECT_EQ(l.logCount("[GrenadeInventory] Add 2 -> 4"), 1);
}

TEST(Pickup, HealthStaysAtFullHealthAndHealsWhatIsMissing) {
    struct Case {
        bool mobile;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.mobile ? "mobile" : "desktop");
        HudLevel l(json::array({pickup("Medkit", "Health", 25, {0, 0, 8})}), c.mobile);
        l.movePlayer({0, 0, 8});
        // Calling Interact directly tests the refusal itself, apart from how a key or a button
        // leads to it.
        item(l, "Medkit")->Interact();
        EXPECT_EQ(l.logCount("[ItemPickup] HP penuh, item tidak dikonsumsi."), 1);
        EXPECT_FALSE(item(l, "Medkit")->consumed());
        if (c.mobile) {
            EXPECT_TRUE(l.shown("HUD/PickupButton"));
            EXPECT_FALSE(l.shown("HUD/Prompt"));
        } else {
            EXPECT_TRUE(l.shown("HUD/Prompt"));
            EXPECT_EQ(l.text("HUD/Prompt"), "HP full");
        }
        // One more frame gives a removal time to happen, so the check below shows that the refused
        // medkit really stays in the level.
        l.w.step();
        ASSERT_NE(item(l, "Medkit"), nullptr);

        // The medkit holds 25 but only 10 is missing, so the heal is cut to 10 and HP ends at 100,
        // not 115. The player has not left the trigger, so the earlier refusal must not block this
        // second try.
        l.player->TakeDamage(10);  // 90 of 100
        l.tap(KeyCode::F);         // F takes a walk-over pickup in both modes
        EXPECT_EQ(l.logCount("[ItemPickup] Healed 10 HP"), 1);
        EXPECT_EQ(l.player->HP, 100);
        l.w.step();
        EXPECT_EQ(item(l, "Medkit"), nullptr);
    }
}

TEST(Pickup, AKindOutsideTheThreeGivesNothingAndReadsItem) {
    HudLevel l(json::array({pickup("Odd", "Ammo", 30, {0, 0, 8})}));
    // This pointer can be kept across the step because an unknown kind is never consumed.
    ItemPickup* odd = item(l, "Odd");
    // The three kinds have the values 0 to 2, so 3 is the first value past them.
    odd->pickupType = static_cast<PickupType>(3);
    EXPECT_EQ(odd->GetInteractText(), "Item");
    odd->Interact();
    l.w.step();
    EXPECT_NE(item(l, "Odd"), nullptr);
    EXPECT_EQ(l.logCount("Adding 30 ammo..."), 0);
    struct Text {
        const char* type;
        const char* text;
    };
    for (Text t : {Text{"Ammo", "Ammo (+30)"}, Text{"Grenade", "Grenade (+30)"},
                   Text{"Health", "Health (+30)"}}) {
        // The kind changes on the live component while the amount stays 30, so the text has to be
        // worked out from the current kind at each call.
        odd->pickupType = lw::enumFromName<PickupType>(t.type).value();
        EXPECT_EQ(odd->GetInteractText(), t.text);
    }
}

TEST(Pickup, WithoutAPlayerAHealthPickupWarnsAndStays) {
    HudLevel l(json::array({pickup("Medkit", "Health", 25, {0, 0, 8})}));
    // The player is removed at once, so the Interact call that follows already finds none without
    // a step in between.
    l->destroyImmediate(l.at("Player"));
    item(l, "Medkit")->Interact();
    EXPECT_EQ(l.logCount("[ItemPickup] Player tidak ditemukan."), 1);
    EXPECT_FALSE(item(l, "Medkit")->consumed());
}

TEST(Pickup, OnAPhoneTheLookAtCheckShowsItsButtonAndIgnoresF) {
    // The crate stands 2 m ahead, out of its trigger's reach; its model is in view.
    HudLevel l(json::array({pickup("Crate", "Ammo", 30, {0, 0, 2.4f})}), true);
    l.movePlayer({0, 0, 0.5f});
    ASSERT_FALSE(item(l, "Crate")->isPlayerInRange());
    auto* look = l.at("Look")->getComponent<lw::InteractionManager>();
    EXPECT_EQ(look->current(), item(l, "Crate"));
    EXPECT_TRUE(l.shown("Look/Button"));
    EXPECT_FALSE(l.shown("Look/Prompt"));
    // Here F must do nothing, unlike for a walk-over pickup, which takes F on a phone too.
    l.tap(KeyCode::F);
    EXPECT_EQ(l.logCount("Adding 30 ammo..."), 0);
    look->OnInteractButtonPressed();
    EXPECT_EQ(l.logCount("Added 30 ammo! Total now: 150"), 1);
    // There is no step since the press, so the handler itself must hide the button.
    EXPECT_FALSE(l.shown("Look/Button"));
}

TEST(Pickup, TheLookAtRayOnAChildColliderFindsThePickupAbove) {
    HudLevel l(json::array({pickup("Crate", "Grenade", 1, {0, 0, 2.4f})}));
    l.movePlayer({0, 0, 0.5f});
    auto* look = l.at("Look")->getComponent<lw::InteractionManager>();
    // The ray from the eye at 1.6 m meets the model (1.25..1.75 m high), a child of the pickup.
    EXPECT_EQ(look->current(), item(l, "Crate"));
    EXPECT_EQ(l.text("Look/Prompt"), "Grenade (+1)");
    EXPECT_FALSE(l.shown("HUD/Prompt"))
        << "the walk-over prompt is not touched by the look-at check";
    // The stock starts at 2 and this crate holds 1, which gives 3.
    l.tap(KeyCode::F);
    EXPECT_EQ(lw::GrenadeInventory::Instance->grenadeCount, 3);
    EXPECT_FALSE(l.shown("Look/Prompt"));
    EXPECT_EQ(l.text("Look/Prompt"), "");
    // Looking away clears it again every frame.
    l.at("Player")->transform().setRotation(lw::Quat::euler({0, 180, 0}));
    l.w.step();
    EXPECT_EQ(look->current(), nullptr);
}
