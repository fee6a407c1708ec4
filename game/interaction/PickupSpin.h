#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace lw {

// Turns a pickup's model slowly about the vertical and bobs it up and down, so a pickup
// reads as something to take from across the level. Runs on game time: it stops with the
// game, and a seeded run looks the same every time.
class PickupSpin : public Component {
  public:
    float degreesPerSecond = 60.f;
    float bobHeight = 0.08f;  // metres above and below the rest height
    float bobPeriod = 2.f;    // seconds for one up-and-down

    void onStart() override;
    void onUpdate() override;

  private:
    Vec3 rest_{};
    double t_ = 0.0;
};

}  // namespace lw
