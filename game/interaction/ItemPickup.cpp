#include "game/interaction/ItemPickup.h"

#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "game/hud/HUDManager.h"
#include "game/player/Player.h"
#include "game/weapons/GrenadeInventory.h"
#include "game/weapons/WeaponManager.h"

namespace lw {

namespace {
// A level is meant to have its HUD; without one the prompt is simply not shown.
void showOnHud(ItemPickup* pickup, bool show, const std::string& msg) {
    if (HUDManager* hud = HUDManager::Instance.get()) hud->ShowInteract(pickup, show, msg);
}
}  // namespace

void ItemPickup::onTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    Log& log = world().log();
    log.info("Trigger entered by: " + o.name() + ", Tag: " + o.tag());
    if (o.tag() != "Player") return;
    log.info(format("Player detected for {0}!", pickupType));
    playerInRange = true;
    showOnHud(this, true, format("Press F to pick up {0} (+{1})", pickupType, amount));
}

void ItemPickup::onTriggerExit(Collider& other) {
    if (other.object().tag() != "Player") return;
    playerInRange = false;
    showOnHud(this, false, "");
}

void ItemPickup::onUpdate() {
    // Both modes: a phone with a keyboard takes pickups with F too.
    if (playerInRange && Input::of(world()).getKeyDown(KeyCode::F)) Interact();
}

std::string ItemPickup::GetInteractText() const {
    switch (pickupType) {
        case PickupType::Ammo:
            return format("Ammo (+{0})", amount);
        case PickupType::Grenade:
            return format("Grenade (+{0})", amount);
        case PickupType::Health:
            return format("Health (+{0})", amount);
    }
    return "Item";
}

void ItemPickup::Interact() {
    if (_consumed) return;
    Log& log = world().log();
    switch (pickupType) {
        case PickupType::Ammo: {
            // Without a weapon manager (or an inventory, below) nobody could receive the
            // item: it stays in the level rather than vanish for nothing.
            WeaponManager* manager = WeaponManager::Instance.get();
            if (!manager) return;
            manager->AddAmmo(amount);
            break;
        }
        case PickupType::Grenade: {
            GrenadeInventory* stock = GrenadeInventory::Instance.get();
            if (!stock) return;
            stock->AddGrenade(amount);
            break;
        }
        case PickupType::Health: {
            Player* player = world().findFirst<Player>();
            if (!player) {
                log.warning("[ItemPickup] Player tidak ditemukan.");
                return;
            }
            const int healed = player->Heal(amount);
            if (healed < 1) {
                log.info("[ItemPickup] HP penuh, item tidak dikonsumsi.");
                showOnHud(this, true, "HP full");
                return;
            }
            log.info(format("[ItemPickup] Healed {0} HP", healed));
            break;
        }
        default:
            return;  // a kind this game does not know gives nothing
    }
    SelesaiPickup();
}

void ItemPickup::SelesaiPickup() {
    _consumed = true;
    showOnHud(this, false, "");
    world().destroy(&object());
}

}  // namespace lw

LW_REGISTER_AS(lw::ItemPickup, ItemPickup) {
    t.field("pickupType", &lw::ItemPickup::pickupType);
    t.field("amount", &lw::ItemPickup::amount);
    t.op("Interact", &lw::ItemPickup::Interact);
    t.op("MobilePickup", &lw::ItemPickup::MobilePickup);
}
