#pragma once

namespace lw {

// Something an explosion can hurt without knowing what it is. The barrel's blast asks a
// collider's object for this first; the zombies, the player, targets and barrels keep their
// own TakeDamage and do not take it on (giving it to the player would let blasts hurt a
// dead player, which the player's own path refuses).
class IDamageable {
  public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(int amount) = 0;
};

}  // namespace lw
