/*
 * Wires two weapon buttons and steps through the weapon manager's slots in a ring. The active
 * button only logs, while the inactive one looks up the current slot, works out the next and asks
 * the manager to switch. No index is stored here: it is found afresh from the manager on each
 * call, so changes made elsewhere are picked up.
 */
#include "game/controls/WeaponSwitcherMobile.h"

#include "engine/core/Format.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/controls/FieldkitInputs.h"
#include "game/weapons/WeaponManager.h"

namespace lw {

void WeaponSwitcherMobile::onStart() { SetupButtons(); }

void WeaponSwitcherMobile::SetupButtons() {
    // Only the listeners added at run time go; the scene's own click bindings stay. The
    // listeners hold the switcher weakly: a button that outlives it clicks into nothing.
    Ref<WeaponSwitcherMobile> self(this);
    if (Button* b = activeWeaponButton.get()) {
        // Clearing first keeps a repeated SetupButtons from stacking listeners, which would switch
        // several times per click.
        b->removeAllListeners();
        b->addListener([self] {
            if (WeaponSwitcherMobile* s = self.get()) s->world().log().info("Active weapon button clicked - no action needed");
        });
    }
    if (Button* b = inactiveWeaponButton.get()) {
        b->removeAllListeners();
        b->addListener([self] {
            WeaponSwitcherMobile* s = self.get();
            if (!s) return;
            s->world().log().info("Inactive weapon button clicked - switching weapon");
            s->SwitchToInactiveWeapon();
        });
    }
}

// Finds the active slot by comparing object pointers. Zero is also the answer when there is no
// manager or no match, so callers cannot tell those cases from the first slot.
int WeaponSwitcherMobile::GetCurrentActiveWeaponIndex() const {
    const WeaponManager* manager = WeaponManager::Instance.get();
    if (!manager) return 0;
    const SceneObject* active = manager->GetActiveWeaponSlot();
    for (size_t i = 0; i < manager->weaponSlots.size(); ++i)
        if (manager->weaponSlots[i].get() == active) return static_cast<int>(i);
    return 0;
}

// Wraps past the end: with 3 slots, index 2 gives (2 + 1) % 3 = 0. With a single slot the result
// is the current one.
int WeaponSwitcherMobile::GetNextWeaponIndex(int currentIndex) const {
    const WeaponManager* manager = WeaponManager::Instance.get();
    if (!manager) return 0;
    const int count = static_cast<int>(manager->weaponSlots.size());
    // No slots at all: nowhere to go (the manager ignores an index outside its list).
    return count > 0 ? (currentIndex + 1) % count : 0;
}

void WeaponSwitcherMobile::SwitchToInactiveWeapon() {
    WeaponManager* manager = WeaponManager::Instance.get();
    if (!manager) {
        world().log().error("WeaponManager instance not found!");
        return;
    }
    // Read before the switch, because the next index and the log line both depend on the slot
    // still in hand.
    const int current = GetCurrentActiveWeaponIndex();
    const int next = GetNextWeaponIndex(current);
    world().log().info(format("Switching from weapon {0} to weapon {1}", current, next));
    manager->SwitchWeapon(next);
}

void WeaponSwitcherMobile::PreviousWeapon() {
    WeaponManager* manager = WeaponManager::Instance.get();
    if (!manager) return;
    const int count = static_cast<int>(manager->weaponSlots.size());
    // Guards the remainder below, as dividing by zero is undefined.
    if (count == 0) return;
    // Adding count before subtracting keeps the value from going negative: from slot 0 of 3, (0 +
    // 3 - 1) % 3 = 2, whereas -1 % 3 is -1 in C++.
    manager->SwitchWeapon((GetCurrentActiveWeaponIndex() + count - 1) % count);
}

}  // namespace lw

LW_REGISTER_AS(lw::WeaponSwitcherMobile, WeaponSwitcherMobile) {
    t.field("input", &lw::WeaponSwitcherMobile::input);
    t.field("activeWeaponButton", &lw::WeaponSwitcherMobile::activeWeaponButton);
    t.field("inactiveWeaponButton", &lw::WeaponSwitcherMobile::inactiveWeaponButton);
    t.field("activeWeaponIcon", &lw::WeaponSwitcherMobile::activeWeaponIcon);
    t.field("inactiveWeaponIcon", &lw::WeaponSwitcherMobile::inactiveWeaponIcon);
    t.op("SwitchToInactiveWeapon", &lw::WeaponSwitcherMobile::SwitchToInactiveWeapon);
    t.op("SwapWeapon", &lw::WeaponSwitcherMobile::SwapWeapon);
    t.op("NextWeapon", &lw::WeaponSwitcherMobile::NextWeapon);
    t.op("PreviousWeapon", &lw::WeaponSwitcherMobile::PreviousWeapon);
}
