#pragma once

#include "engine/core/Component.h"

namespace lw {

// The hit box of a zombie's hand, on the trigger collider tagged "ZombieHand". The player
// reads `damage` when this collider starts a contact with it; the hand itself does nothing.
class ZombieHand : public Component {
public:
    int damage = 0;
};

}  // namespace lw
