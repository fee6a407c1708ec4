#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class ZombieHand;

// On a zombie's root: hands the template's damage to the hand hit box, so normal and boss
// zombies can hurt differently with one hand component. The hit box goes once the zombie is
// dead, so a body falling against the player does not hurt it.
class Zombie : public Component {
public:
    Ref<ZombieHand> zombieHand;
    int zombieDamage = 0;

    void onStart() override;
    void onUpdate() override;
};

}  // namespace lw
