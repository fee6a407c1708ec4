#include "game/zombies/Zombie.h"

#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieHand.h"

LW_REGISTER_AS(lw::Zombie, Zombie) {
    t.field("zombieHand", &lw::Zombie::zombieHand);
    t.field("zombieDamage", &lw::Zombie::zombieDamage);
}

namespace lw {

void Zombie::onStart() {
    if (ZombieHand* hand = zombieHand.get()) hand->damage = zombieDamage;
}

// Runs before physics: a zombie killed last frame has its hit box gone before the falling
// arm can start a contact with the player.
void Zombie::onUpdate() {
    ZombieHand* hand = zombieHand.get();
    if (!hand) return;
    Enemy* enemy = getComponent<Enemy>();
    if (!enemy || !enemy->isDead) return;
    if (Collider* box = hand->getComponent<Collider>(); box && box->enabled()) box->setEnabled(false);
}

}  // namespace lw
