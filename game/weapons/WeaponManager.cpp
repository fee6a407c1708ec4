#include "game/weapons/WeaponManager.h"

#include "engine/core/Format.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/util/SaturatingAdd.h"
#include "game/util/SingleInstance.h"
#include "game/weapons/Weapon.h"

namespace lw {

void WeaponManager::onCreate() { claimSingleInstance(Instance, *this); }

void WeaponManager::onStart() {
    showOnly(activeWeaponIndex);
    // The HUD is refreshed here once the level has a HUD.
    showFireButton();
}

void WeaponManager::onUpdate() {
    Input& in = Input::of(world());
    if (in.getKeyDown(KeyCode::Alpha1)) SwitchWeapon(0);
    if (in.getKeyDown(KeyCode::Alpha2)) SwitchWeapon(1);
    // The G key equips a grenade once the level has grenades.
}

void WeaponManager::showOnly(int index) {
    for (int i = 0; i < slotCount(); ++i)
        if (SceneObject* s = slot(i)) s->setActive(i == index);
}

void WeaponManager::showFireButton() {
    if (SceneObject* b = shootButton.get()) b->setActive(true);
    if (SceneObject* b = grenadeButton.get()) b->setActive(false);
}

void WeaponManager::SwitchWeapon(int index) {
    if (!validSlot(index)) return;
    // The same slot again is put away and taken out again.
    if (SceneObject* s = slot(activeWeaponIndex)) s->setActive(false);
    activeWeaponIndex = index;
    if (SceneObject* s = slot(index)) s->setActive(true);
    // The HUD is refreshed here once the level has a HUD.
}

void WeaponManager::EquipWeapon(int index) {
    // An index past the slots would leave the manager pointing at no slot: ignored, as the
    // number keys' switch ignores it.
    if (!validSlot(index)) return;
    isGrenadeEquipped = false;
    // The HUD leaves grenade mode here once the level has a HUD.
    showOnly(index);
    activeWeaponIndex = index;
    lastWeaponIndex = index;
    showFireButton();
    // The HUD is refreshed here once the level has a HUD.
}

void WeaponManager::SwitchToWeapon(int index) {
    if (!validSlot(index)) return;
    if (SceneObject* s = slot(activeWeaponIndex)) s->setActive(false);
    if (SceneObject* s = slot(index)) s->setActive(true);
    activeWeaponIndex = index;
    world().log().info("Switched weapon to slot: " + std::to_string(index));
}

Weapon* WeaponManager::GetActiveWeapon() const {
    // The same answer in grenade mode, when the slot itself is hidden.
    SceneObject* s = slot(activeWeaponIndex);
    return s ? s->getComponent<Weapon>() : nullptr;
}

SceneObject* WeaponManager::GetActiveWeaponSlot() const { return slot(activeWeaponIndex); }

SceneObject* WeaponManager::GetUnActiveWeaponSlot() const {
    if (slotCount() < 2) return nullptr;
    return slot((activeWeaponIndex + 1) % slotCount());
}

void WeaponManager::showGunInHand(bool shown) {
    WeaponManager* m = Instance.get();
    if (Weapon* gun = m ? m->GetActiveWeapon() : nullptr) gun->object().setActive(shown);
}

void WeaponManager::AddAmmo(int amount) {
    Log& log = world().log();
    log.info(format("Adding {0} ammo...", amount));
    Weapon* gun = GetActiveWeapon();
    if (!gun) {
        log.warning("No active weapon to add ammo to!");
        return;
    }
    gun->totalAmmo = saturatingAdd(gun->totalAmmo, amount);
    log.info(format("Added {0} ammo! Total now: {1}", amount, gun->totalAmmo));
    // The HUD is refreshed here once the level has a HUD.
}

void WeaponManager::AddGrenade(int amount) {
    grenadeCount = saturatingAdd(grenadeCount, amount);
    world().log().info("Grenade added. Total: " + std::to_string(grenadeCount));
}

}  // namespace lw

LW_REGISTER_AS(lw::WeaponManager, WeaponManager) {
    using M = lw::WeaponManager;
    t.field("weaponSlots", &M::weaponSlots);
    t.field("lastWeaponIndex", &M::lastWeaponIndex);
    t.field("grenadePrefab", &M::grenadePrefab);
    t.field("grenadeHandPoint", &M::grenadeHandPoint);
    t.field("grenadeCount", &M::grenadeCount);
    t.field("shootButton", &M::shootButton);
    t.field("grenadeButton", &M::grenadeButton);
    t.field("isGrenadeEquipped", &M::isGrenadeEquipped);
    t.op("SwitchWeapon", &M::SwitchWeapon);
    t.op("EquipWeapon", &M::EquipWeapon);
    t.op("SwitchToWeapon", &M::SwitchToWeapon);
    t.op("AddAmmo", &M::AddAmmo);
    t.op("AddGrenade", &M::AddGrenade);
}
