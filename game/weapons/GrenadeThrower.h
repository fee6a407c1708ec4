#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class SceneObject;
class Template;

// A plain grenade thrower for scenes without grenade mode: the G key throws at once from
// `throwPoint`, a little upward, at a speed that does not depend on the grenade's mass.
class GrenadeThrower : public Component {
  public:
    // Refs
    Ref<SceneObject> throwPoint;
    const Template* grenadePrefab = nullptr;
    // Tuning
    float throwForce = 12.f;  // launch speed
    float upwardBoost = 2.f;  // a tenth of it is added as world up to the forward axis

    void onUpdate() override;
    void ThrowGrenade();
};

}  // namespace lw
