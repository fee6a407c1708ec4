#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

// The player's grenade stock in a level, shown on the HUD. Pickups add to it; both throwers
// spend from it. The scene sets the starting stock; it is not carried into the next level.
class GrenadeInventory : public Component {
  public:
    // The one inventory of the level scene; it goes with the scene.
    static inline Ref<GrenadeInventory> Instance;

    int grenadeCount = 0;  // never below 0 after a use

    void onCreate() override;
    void onStart() override;

    // Adds without a limit of its own, but stops at the largest count instead of wrapping.
    void AddGrenade(int amount);
    void UseGrenade(int amount);

  private:
    void showCount();
};

}  // namespace lw
