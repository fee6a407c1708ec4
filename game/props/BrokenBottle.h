#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class SceneObject;

// The shards of a bottle. The bottle throws them (RandomVelocities) as it is replaced, each
// towards positive world X, Y and Z at a random speed, and they clear themselves up a minute
// later.
class BrokenBottle : public Component {
  public:
    void onStart() override;
    void RandomVelocities();

    std::vector<Ref<SceneObject>> pieces;  // set in the template; each with a rigid body
    float velMultiplier = 2.f;
    float timeBeforeDestroying = 60.f;
};

}  // namespace lw
