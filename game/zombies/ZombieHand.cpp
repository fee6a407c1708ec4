/*
 * Registers damage as a field; a Zombie referring to this hand overwrites it on start.
 */
#include "game/zombies/ZombieHand.h"

#include "engine/core/TypeBuilder.h"

LW_REGISTER_AS(lw::ZombieHand, ZombieHand) {
    t.field("damage", &lw::ZombieHand::damage);
}
