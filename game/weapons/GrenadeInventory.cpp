/*
 * Keeps the level's grenade count behind one shared instance, claimed at creation, and shows it on
 * the HUD at start. Adding and using follow the same path: clamped arithmetic, then a HUD refresh,
 * then a log line. Throwers read the count directly but spend through the method, so the display
 * stays in step.
 */
#include "game/weapons/GrenadeInventory.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Saturating.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/hud/HUDManager.h"

namespace lw {

void GrenadeInventory::onCreate() {
    if (Instance && Instance.get() != this) {
        world().log().warning("[GrenadeInventory] Duplicate detected on " + object().name() +
                              ". Destroying this one.");
        world().destroy(&object());
        return;
    }
    Instance = this;
}

void GrenadeInventory::showCount() {
    // Without a HUD the count still changes; it is just not shown.
    if (HUDManager* hud = HUDManager::Instance.get()) hud->UpdateGrenadeUI(grenadeCount);
}

void GrenadeInventory::onStart() {
    showCount();
    world().log().info(format("[GrenadeInventory] Start with count={0}", grenadeCount));
}

void GrenadeInventory::AddGrenade(int amount) {
    grenadeCount = saturatingAdd(grenadeCount, amount);
    showCount();
    world().log().info(format("[GrenadeInventory] Add {0} -> {1}", amount, grenadeCount));
}

void GrenadeInventory::UseGrenade(int amount) {
    // Using more than is held empties the stock: 2 held and 5 used gives -3, which is raised to 0.
    grenadeCount = std::max(0, saturatingSubtract(grenadeCount, amount));
    showCount();
    world().log().info(format("[GrenadeInventory] Use {0} -> {1}", amount, grenadeCount));
}

}  // namespace lw

LW_REGISTER_AS(lw::GrenadeInventory, GrenadeInventory) {
    t.field("grenadeCount", &lw::GrenadeInventory::grenadeCount);
    t.op("AddGrenade", &lw::GrenadeInventory::AddGrenade);
    t.op("UseGrenade", &lw::GrenadeInventory::UseGrenade);
}
