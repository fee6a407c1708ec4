#pragma once

#include "engine/core/Component.h"

namespace lw {

// A practice target with floating-point health; it is removed when the health runs out.
class TargetHealth : public Component {
  public:
    float health = 100.f;

    void TakeDamage(float amount);

  private:
    void Die();
};

}  // namespace lw
