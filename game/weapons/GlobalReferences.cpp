/*
 * Claims the shared instance at creation, which bullets and grenades read at the moment of impact
 * or explosion; a duplicate holder removes its whole scene object.
 */
#include "game/weapons/GlobalReferences.h"

#include "engine/core/TypeBuilder.h"
#include "game/util/SingleInstance.h"

namespace lw {

void GlobalReferences::onCreate() { claimSingleInstance(Instance, *this); }

}  // namespace lw

LW_REGISTER_AS(lw::GlobalReferences, GlobalReferences) {
    t.field("bulletImpactEffectPrefab", &lw::GlobalReferences::bulletImpactEffectPrefab);
    t.field("grenadeExplosionEffect", &lw::GlobalReferences::grenadeExplosionEffect);
    t.field("bloodSprayEffect", &lw::GlobalReferences::bloodSprayEffect);
}
