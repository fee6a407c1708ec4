#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/weapons/Weapon.h"

namespace lw {

class FieldkitInputs;
class Image;
class ItemPickup;
class SceneObject;
class Text;

// The level's heads-up display: the ammunition of the gun in hand, the icons of its rounds
// and of the two guns in the slots, the grenade count, the pickup prompt (a text on a
// desktop, a button on a phone) and the fire button that grenade mode swaps for the throw
// button. It never polls: whoever changes something asks it to show it.
class HUDManager : public Component {
  public:
    // The one HUD of the level scene; it goes with the scene.
    static inline Ref<HUDManager> Instance;

    // Ammo
    Ref<Text> magazineAmmoUI;  // "30 / 120"
    Ref<Text> totalAmmoUI;     // hidden at every refresh: the reserve is in the text above
    Ref<Image> ammoTypeUI;
    // Weapon
    Ref<Image> activeWeaponUI;
    Ref<Image> unActiveWeaponUI;
    std::string emptySlotSprite;
    // Throwables: static parts of the layout, kept for the scene.
    Ref<Image> lethalUI;
    Ref<Text> lethalAmmountUI;
    Ref<Text> grenadeText;
    // UI Button
    Ref<SceneObject> shootButton;
    Ref<SceneObject> grenadeButton;
    Ref<Image> tacticalUI;
    // The centre aiming dot: aiming, death, revive and the match end hide and show it.
    Ref<SceneObject> middleDot;
    Ref<Text> tacticalAmmountUI;
    // Weapon Sprites
    std::string ak47Sprite, mp5Sprite, m416Sprite, shotgunSprite;
    // Ammo Sprites
    std::string ak47AmmoSprite, mp5AmmoSprite, m416AmmoSprite, shotgunAmmoSprite;
    // Interaction
    Ref<Text> interactText;
    Ref<SceneObject> pickupButton;
    Ref<FieldkitInputs> inputRef;  // unset: desktop prompts

    void onCreate() override;

    void UpdateHUD();
    void SetGrenadeMode(bool active);
    void UpdateGrenadeUI(int count);
    void ShowInteract(ItemPickup* pickup, bool show, const std::string& msg);
    void OnPickupButton();
    void OnRewardAmmoButton();
    // Empty for a model outside the four.
    std::string GetWeaponSprite(Weapon::WeaponModel model) const;

    ItemPickup* offeredPickup() const;

    // Shows or hides the level HUD's aiming dot, if there is a HUD with one.
    static void showMiddleDot(bool shown);

  private:
    std::string GetAmmoSprite(Weapon::WeaponModel model) const;
    // The icon field of a model (its gun or its rounds); null for a model outside the four.
    const std::string* spriteOf(Weapon::WeaponModel model, bool ammo) const;

    Ref<ItemPickup> currentPickup;
};

}  // namespace lw
