#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/interaction/IInteractable.h"
#include "game/interaction/PickupType.h"

namespace lw {

// A pickup in the level with a trigger volume: walking into it offers it on the HUD, and F
// (or the HUD's pickup button) takes it. Taking applies it once (rounds to the gun in hand,
// grenades to the stock, health to the player), hides the prompt and removes the pickup. A
// health pickup stays while the player's health is full.
class ItemPickup : public Component, public IInteractable {
  public:
    // Pickup Settings
    PickupType pickupType = PickupType::Ammo;
    int amount = 1;

    void onUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    std::string GetInteractText() const override;
    void Interact() override;
    // For a UI button bound to this one pickup.
    void MobilePickup() { Interact(); }

    bool isPlayerInRange() const { return playerInRange; }
    bool consumed() const { return _consumed; }

  private:
    void SelesaiPickup();

    bool playerInRange = false;
    // The object lives until the end of the frame: the F key's two paths and the pickup
    // button can all reach it in that frame, and only the first may apply it.
    bool _consumed = false;
};

}  // namespace lw
