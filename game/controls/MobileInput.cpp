#include "game/controls/MobileInput.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/hud/HUDManager.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"

namespace lw {

// A scene without its weapon manager (a menu canvas reused, a level still being built) gets
// buttons that do nothing rather than a crash.
Weapon* MobileInput::activeGun() {
    WeaponManager* manager = WeaponManager::Instance.get();
    return manager ? manager->GetActiveWeapon() : nullptr;
}

void MobileInput::MobileShootDown() {
    if (Weapon* gun = activeGun()) gun->MobileShootDown();
}

void MobileInput::MobileShootUp() {
    if (Weapon* gun = activeGun()) gun->MobileShootUp();
}

void MobileInput::MobileReload() {
    // The gun's own test: a full magazine or a reload under way makes the button do nothing.
    if (Weapon* gun = activeGun()) gun->MobileReload();
}

void MobileInput::MobileToggleADS() {
    Weapon* gun = activeGun();
    if (!gun) return;
    if (gun->isADS) gun->exitADS();
    else gun->enterADS();
}

void MobileInput::SelectGrenade() {
    world().log().info(">>> Tombol Grenade Diklik <<<");
    if (WeaponManager* manager = WeaponManager::Instance.get()) manager->EquipGrenade();
}

void MobileInput::SelectWeapon(int index) {
    if (WeaponManager* manager = WeaponManager::Instance.get()) manager->EquipWeapon(index);
}

void MobileInput::MobilePickup() {
    if (HUDManager* hud = HUDManager::Instance.get()) hud->OnPickupButton();
}

}  // namespace lw

LW_REGISTER_AS(lw::MobileInput, MobileInput) {
    t.op("MobileShootDown", &lw::MobileInput::MobileShootDown);
    t.op("MobileShootUp", &lw::MobileInput::MobileShootUp);
    t.op("MobileReload", &lw::MobileInput::MobileReload);
    t.op("MobileToggleADS", &lw::MobileInput::MobileToggleADS);
    t.op("SelectGrenade", &lw::MobileInput::SelectGrenade);
    t.op("SelectWeapon", &lw::MobileInput::SelectWeapon);
    t.op("MobilePickup", &lw::MobileInput::MobilePickup);
}
