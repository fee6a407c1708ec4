/*
 * Draws the level's HUD from the weapon manager's state and from values that callers pass in, and
 * hands presses of the pickup and reward buttons on to the objects that act on them. UpdateHUD
 * reads both gun slots afresh on each call, so it has to be called again after either changes.
 * ShowInteract keeps the pickup on offer in currentPickup, and OnPickupButton later takes that
 * one. Widget references may be unset, so they are checked before use.
 */
#include "game/hud/HUDManager.h"

#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdService.h"
#include "game/controls/FieldkitInputs.h"
#include "game/interaction/ItemPickup.h"
#include "game/util/SingleInstance.h"
#include "game/weapons/WeaponManager.h"

namespace lw {

namespace {

// The level is meant to give the HUD every piece it draws; one it lacks is left out rather
// than dereferenced.
void setSprite(const Ref<Image>& image, const std::string& sprite) {
    if (Image* i = image.get()) i->sprite = sprite;
}

void setActive(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* s = o.get()) s->setActive(on);
}

void setLabelActive(const Ref<Text>& t, bool on) {
    if (Text* label = t.get()) label->object().setActive(on);
}

}  // namespace

void HUDManager::onCreate() { claimSingleInstance(Instance, *this); }

// Returns a pointer into this component's own sprite fields, so it is good only while the HUD
// lives. MP5 with ammo true gives mp5AmmoSprite. The switch has no default: a value outside the
// listed models reaches the null return, which both getters turn into an empty string. A new model
// needs a case here as well as its two fields.
const std::string* HUDManager::spriteOf(Weapon::WeaponModel model, bool ammo) const {
    switch (model) {
        case Weapon::WeaponModel::AK47:
            return ammo ? &ak47AmmoSprite : &ak47Sprite;
        case Weapon::WeaponModel::MP5:
            return ammo ? &mp5AmmoSprite : &mp5Sprite;
        case Weapon::WeaponModel::M416:
            return ammo ? &m416AmmoSprite : &m416Sprite;
        case Weapon::WeaponModel::SHOTGUN:
            return ammo ? &shotgunAmmoSprite : &shotgunSprite;
    }
    return nullptr;
}

std::string HUDManager::GetWeaponSprite(Weapon::WeaponModel model) const {
    const std::string* s = spriteOf(model, false);
    return s ? *s : std::string();
}

std::string HUDManager::GetAmmoSprite(Weapon::WeaponModel model) const {
    const std::string* s = spriteOf(model, true);
    return s ? *s : std::string();
}

void HUDManager::UpdateHUD() {
    // A level without a weapon manager shows what it shows without a gun.
    WeaponManager* manager = WeaponManager::Instance.get();
    // A slot can exist without holding a gun, so active and other may each be null independently
    // of the other.
    Weapon* active = manager ? manager->GetActiveWeapon() : nullptr;
    SceneObject* otherSlot = manager ? manager->GetUnActiveWeaponSlot() : nullptr;
    Weapon* other = otherSlot ? otherSlot->getComponent<Weapon>() : nullptr;

    Text* ammo = magazineAmmoUI.get();
    // With no gun in hand the second icon is emptied too, even if the other slot holds a gun; the
    // return keeps active from being dereferenced below.
    if (!active) {
        if (ammo) ammo->text.clear();
        setLabelActive(totalAmmoUI, false);
        setSprite(ammoTypeUI, emptySlotSprite);
        setSprite(activeWeaponUI, emptySlotSprite);
        setSprite(unActiveWeaponUI, emptySlotSprite);
        return;
    }
    // Loaded rounds come first, then the reserve: 7 in the magazine and 90 spare reads "7 / 90".
    if (ammo) ammo->text = format("{0} / {1}", active->bulletsLeft, active->totalAmmo);
    setLabelActive(totalAmmoUI, false);
    setSprite(ammoTypeUI, GetAmmoSprite(active->thisWeaponModel));
    setSprite(activeWeaponUI, GetWeaponSprite(active->thisWeaponModel));
    // With one slot the other icon keeps whatever the scene gave it.
    if (other) setSprite(unActiveWeaponUI, GetWeaponSprite(other->thisWeaponModel));
}

// One flag drives both buttons in opposite directions, so a call leaves at most one of them
// switched on.
void HUDManager::SetGrenadeMode(bool active) {
    setActive(shootButton, !active);
    setActive(grenadeButton, active);
}

void HUDManager::UpdateGrenadeUI(int count) {
    if (Text* t = grenadeText.get()) t->text = std::to_string(count);
}

// Each branch also switches off the other mode's widget, so after a change of useMobileControls
// the next call removes the old prompt. On a phone msg reaches only the log. pickup may be null,
// hence the guarded name in the first log line.
void HUDManager::ShowInteract(ItemPickup* pickup, bool show, const std::string& msg) {
    Log& log = world().log();
    log.info(format("HUDManager.ShowInteract called by: {0} - show: {1} - msg: {2}",
                    pickup ? pickup->object().name() : std::string(), show, msg));
    log.info(format("ShowInteract called: show={0}, msg={1}", show, msg));
    // The last call wins: hiding the prompt for any pickup forgets the offered one.
    currentPickup = show ? pickup : nullptr;
    FieldkitInputs* input = inputRef.get();
    const bool isMobile = input && input->useMobileControls;
    log.info(format("isMobile = {0}", isMobile));
    if (isMobile) {
        setActive(pickupButton, show);
        setLabelActive(interactText, false);
    } else {
        if (Text* t = interactText.get()) {
            log.info("Setting interactText: " + msg);
            t->text = msg;
            t->object().setActive(show);
        }
        setActive(pickupButton, false);
    }
}

ItemPickup* HUDManager::offeredPickup() const { return currentPickup.get(); }

// A successful take calls back into ShowInteract with show false, which clears currentPickup while
// this call is still running; the local pointer is unaffected. A health pickup refused at full
// health stays on offer, so the button can be pressed again.
void HUDManager::OnPickupButton() {
    // A pickup destroyed since it was offered reads as none.
    if (ItemPickup* p = currentPickup.get(); p && !p->object().destroying()) p->Interact();
}

void HUDManager::OnRewardAmmoButton() {
    // The rounds arrive later, from the ad's reward.
    if (AdService* ads = AdService::instance()) ads->ShowRewardedForAmmo();
}

void HUDManager::showMiddleDot(bool shown) {
    HUDManager* hud = Instance.get();
    if (SceneObject* dot = hud ? hud->middleDot.get() : nullptr) dot->setActive(shown);
}

}  // namespace lw

// currentPickup is left out because it is runtime state, set only through ShowInteract.
LW_REGISTER_AS(lw::HUDManager, HUDManager) {
    using H = lw::HUDManager;
    t.field("magazineAmmoUI", &H::magazineAmmoUI);
    t.field("totalAmmoUI", &H::totalAmmoUI);
    t.field("ammoTypeUI", &H::ammoTypeUI);
    t.field("activeWeaponUI", &H::activeWeaponUI);
    t.field("unActiveWeaponUI", &H::unActiveWeaponUI);
    t.field("emptySlotSprite", &H::emptySlotSprite);
    t.field("lethalUI", &H::lethalUI);
    t.field("lethalAmmountUI", &H::lethalAmmountUI);
    t.field("grenadeText", &H::grenadeText);
    t.field("shootButton", &H::shootButton);
    t.field("grenadeButton", &H::grenadeButton);
    t.field("tacticalUI", &H::tacticalUI);
    t.field("middleDot", &H::middleDot);
    t.field("tacticalAmmountUI", &H::tacticalAmmountUI);
    t.field("ak47Sprite", &H::ak47Sprite);
    t.field("mp5Sprite", &H::mp5Sprite);
    t.field("m416Sprite", &H::m416Sprite);
    t.field("shotgunSprite", &H::shotgunSprite);
    t.field("ak47AmmoSprite", &H::ak47AmmoSprite);
    t.field("mp5AmmoSprite", &H::mp5AmmoSprite);
    t.field("m416AmmoSprite", &H::m416AmmoSprite);
    t.field("shotgunAmmoSprite", &H::shotgunAmmoSprite);
    t.field("interactText", &H::interactText);
    t.field("pickupButton", &H::pickupButton);
    t.field("inputRef", &H::inputRef);
    t.op("UpdateHUD", &H::UpdateHUD);
    t.op("SetGrenadeMode", &H::SetGrenadeMode);
    t.op("UpdateGrenadeUI", &H::UpdateGrenadeUI);
    t.op("OnPickupButton", &H::OnPickupButton);
    t.op("OnRewardAmmoButton", &H::OnRewardAmmoButton);
}
