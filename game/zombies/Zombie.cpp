#include "game/zombies/Zombie.h"

#include "engine/core/TypeBuilder.h"
#include "game/zombies/ZombieHand.h"

LW_REGISTER_AS(lw::Zombie, Zombie) {
    t.field("zombieHand", &lw::Zombie::zombieHand);
    t.field("zombieDamage", &lw::Zombie::zombieDamage);
}

namespace lw {

void Zombie::onStart() {
    if (ZombieHand* hand = zombieHand.get()) hand->damage = zombieDamage;
}

}  // namespace lw
