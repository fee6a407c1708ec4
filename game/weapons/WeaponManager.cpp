#include "game/weapons/WeaponManager.h"

#include "engine/core/Format.h"
#include "engine/core/Saturating.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/controls/FieldkitInputs.h"
#include "game/hud/HUDManager.h"
#include "game/util/SingleInstance.h"
#include "game/weapons/GrenadeInventory.h"
#include "game/weapons/Throwables.h"
#include "game/weapons/Weapon.h"

namespace lw {

void WeaponManager::onCreate() { claimSingleInstance(Instance, *this); }

void WeaponManager::onStart() {
    showOnly(activeWeaponIndex);
    refreshHUD();
    showFireButton();
}

void WeaponManager::onUpdate() {
    Input& in = Input::of(world());
    if (in.getKeyDown(KeyCode::Alpha1)) SwitchWeapon(0);
    if (in.getKeyDown(KeyCode::Alpha2)) SwitchWeapon(1);
    if (in.getKeyDown(KeyCode::G)) EquipGrenade();
    // A desktop has no throw button on screen (the cursor is locked to the view): there the
    // left mouse button throws the grenade in hand. On its release, so the gun that comes
    // back into hand does not also take the click as a shot.
    if (isGrenadeEquipped && !mobileControls() && in.getMouseButtonUp(0)) ThrowGrenade();
}

bool WeaponManager::mobileControls() const {
    const Weapon* gun = GetActiveWeapon();
    const FieldkitInputs* input = gun ? gun->input.get() : nullptr;
    return input && input->useMobileControls;
}

void WeaponManager::refreshHUD() {
    if (HUDManager* hud = HUDManager::Instance.get()) hud->UpdateHUD();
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
    refreshHUD();
}

void WeaponManager::EquipWeapon(int index) {
    // An index past the slots would leave the manager pointing at no slot: ignored, as the
    // number keys' switch ignores it.
    if (!validSlot(index)) return;
    isGrenadeEquipped = false;
    // A level without its HUD would be a crash here: the step is skipped instead.
    if (HUDManager* hud = HUDManager::Instance.get()) hud->SetGrenadeMode(false);
    showOnly(index);
    activeWeaponIndex = index;
    lastWeaponIndex = index;
    showFireButton();
    refreshHUD();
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
    refreshHUD();
}

void WeaponManager::AddGrenade(int amount) {
    grenadeCount = saturatingAdd(grenadeCount, amount);
    world().log().info("Grenade added. Total: " + std::to_string(grenadeCount));
}

void WeaponManager::EquipGrenade() {
    GrenadeInventory* stock = GrenadeInventory::Instance.get();
    if (!stock || stock->grenadeCount <= 0) {
        world().log().info("[Grenade] Cannot equip, stock 0");
        return;
    }
    isGrenadeEquipped = true;
    // activeWeaponIndex stays: it still names the gun the HUD and pickups talk about.
    showOnly(-1);
    if (HUDManager* hud = HUDManager::Instance.get()) hud->SetGrenadeMode(true);
}

void WeaponManager::ThrowGrenade() {
    if (!isGrenadeEquipped) return;
    Log& log = world().log();
    GrenadeInventory* stock = GrenadeInventory::Instance.get();
    // Both refusals leave grenade mode on, until a weapon button ends it.
    if (!stock) {
        log.error("[Grenade] No GrenadeInventory");
        return;
    }
    if (stock->grenadeCount <= 0) {
        log.info("[Grenade] No stock");
        return;
    }
    // Without a template or a hand there is nothing to throw from: the grenade is kept and
    // the gun comes back, as after a throw.
    SceneObject* hand = grenadeHandPoint.get();
    if (grenadePrefab && hand) {
        const Transform& at = hand->transform();
        if (SceneObject* g = world().instantiate(*grenadePrefab, at.position(), at.rotation())) {
            // An impulse: the launch speed is this over the grenade's mass.
            if (Rigidbody* rb = g->getComponent<Rigidbody>())
                rb->addForce(at.forward() * kThrowImpulse, ForceMode::Impulse);
            if (Throwables* t = g->getComponent<Throwables>()) t->hasBeenThrown = true;
            stock->UseGrenade(1);
            log.info(format("[Grenade] Thrown. Stock now {0}", stock->grenadeCount));
        }
    }
    EquipWeapon(lastWeaponIndex);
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
    t.op("EquipGrenade", &M::EquipGrenade);
    t.op("ThrowGrenade", &M::ThrowGrenade);
}
