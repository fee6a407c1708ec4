#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class Button;
class FieldkitInputs;
class Image;

// The two weapon buttons of touch play: one for the gun in hand (it only says so), one for
// the gun in the next slot (touching it switches to that gun). Next, previous and swap serve
// other buttons. The slots and the switching belong to the weapon manager; nothing is kept
// here between presses. The icons on the buttons are the HUD's, refreshed by the manager.
class WeaponSwitcherMobile : public Component {
public:
    // Mobile Controls
    Ref<FieldkitInputs> input;
    // UI Elements
    Ref<Button> activeWeaponButton;
    Ref<Button> inactiveWeaponButton;
    // Visual Elements (Optional)
    Ref<Image> activeWeaponIcon;
    Ref<Image> inactiveWeaponIcon;

    void SwitchToInactiveWeapon();
    void SwapWeapon() { SwitchToInactiveWeapon(); }
    void NextWeapon() { SwitchToInactiveWeapon(); }
    void PreviousWeapon();

    void onStart() override;

private:
    void SetupButtons();
    int GetCurrentActiveWeaponIndex() const;
    int GetNextWeaponIndex(int currentIndex) const;
};

}  // namespace lw
