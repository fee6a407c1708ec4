#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class Template;

// The level's effect templates, in one place for the bullets and grenades: the impact on
// targets, walls and barrels, the blood spray on zombies and the grenade's explosion.
class GlobalReferences : public Component {
  public:
    // The one holder of the level scene; it goes with the scene.
    static inline Ref<GlobalReferences> Instance;

    const Template* bulletImpactEffectPrefab = nullptr;
    const Template* grenadeExplosionEffect = nullptr;
    const Template* bloodSprayEffect = nullptr;

    void onCreate() override;
};

}  // namespace lw
