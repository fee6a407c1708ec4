#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class SceneObject;
class Template;
class Weapon;

// The player's weapon slots in a level: one slot object in hand (active), the others put
// away. The 1 and 2 keys and the on-screen weapon buttons switch; the HUD, the on-screen
// controls, the player's death and revive and the end of the match ask which gun is in hand;
// pickups and the rewarded ad add ammunition to it. Grenade mode hides every slot while a
// grenade is in hand.
class WeaponManager : public Component {
  public:
    // The one manager of the level scene; it goes with the scene.
    static inline Ref<WeaponManager> Instance;

    // Weapon Slots, in the order of the number keys.
    std::vector<Ref<SceneObject>> weaponSlots;
    int lastWeaponIndex = 0;  // where a grenade throw returns to; only EquipWeapon writes it
    // Grenade Settings
    const Template* grenadePrefab = nullptr;
    Ref<SceneObject> grenadeHandPoint;
    int grenadeCount = 3;  // the manager's own counter, not the grenade stock
    // Mobile UI Buttons
    Ref<SceneObject> shootButton;
    Ref<SceneObject> grenadeButton;
    bool isGrenadeEquipped = false;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    void SwitchWeapon(int index);
    void EquipWeapon(int index);
    void SwitchToWeapon(int index);
    Weapon* GetActiveWeapon() const;
    // Null when there are no slots.
    SceneObject* GetActiveWeaponSlot() const;
    // The slot after the one in hand, wrapping round; null with fewer than two.
    SceneObject* GetUnActiveWeaponSlot() const;
    void AddAmmo(int amount);
    void AddGrenade(int amount);
    // Grenade mode: every gun put away and the throw button shown, while there is stock.
    void EquipGrenade();
    // The throw button: a grenade from the hand, one spent, the last gun back in hand.
    void ThrowGrenade();

    // Shows or hides the gun in hand of the level's manager, if there is one (death, revive,
    // the end of the match).
    static void showGunInHand(bool shown);

    int activeIndex() const { return activeWeaponIndex; }

  private:
    int slotCount() const { return static_cast<int>(weaponSlots.size()); }
    bool validSlot(int index) const { return index >= 0 && index < slotCount(); }
    SceneObject* slot(int index) const {
        return validSlot(index) ? weaponSlots[static_cast<size_t>(index)].get() : nullptr;
    }
    void showOnly(int index);
    void showFireButton();
    void refreshHUD();
    // Whether the player plays with the touch controls, as the gun in hand is told.
    bool mobileControls() const;

    static constexpr float kThrowImpulse = 15.f;

    int activeWeaponIndex = 0;
};

}  // namespace lw
