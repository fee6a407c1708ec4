#pragma once

#include "engine/core/Component.h"

namespace lw {

class Weapon;

// What the on-screen buttons of a level call: fire, reload, aim, grenade, a weapon slot and
// the pickup. Each goes to the level's weapon manager (the gun in hand) or HUD; with no gun
// in hand the gun's buttons do nothing.
class MobileInput : public Component {
public:
    void MobileShootDown();
    void MobileShootUp();
    void MobileReload();
    void MobileToggleADS();
    void SelectGrenade();
    void SelectWeapon(int index);
    void MobilePickup();

private:
    static Weapon* activeGun();
};

}  // namespace lw
