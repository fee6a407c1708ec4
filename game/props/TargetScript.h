#pragma once

#include "engine/core/Component.h"
#include "engine/core/Quat.h"

namespace lw {

// A practice target on the range, its pivot at the foot of the stand. When something sets
// `isHit` (a barrel's blast does) it falls back about its pivot, lies there a few seconds and
// stands up again; `isHit` stays set while it is down and clears once it is up, so a second
// hit while it lies there changes nothing.
class TargetScript : public Component {
  public:
    bool isHit = false;
    float fallAngle = 85.f;  // degrees backwards, about the local X axis
    float fallTime = 0.2f;   // game seconds
    float downTime = 3.f;
    float riseTime = 0.6f;

    enum class Stance { Standing, Falling, Down, Rising };

    void onStart() override;
    void onUpdate() override;

    Stance stance() const { return stance_; }

  private:
    // 0 standing, 1 lying flat back.
    void lean(float k);

    Quat standing_ = Quat::identity();
    Stance stance_ = Stance::Standing;
    float elapsed_ = 0.f;
};

}  // namespace lw
