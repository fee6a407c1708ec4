/*
 * Throws the shards listed in `pieces` when the bottle calls RandomVelocities, and from its own
 * start runs a timer that destroys the object after timeBeforeDestroying.
 */
#include "game/props/BrokenBottle.h"

#include "engine/core/FieldChecks.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace lw {

void BrokenBottle::onStart() { world().destroy(&object(), timeBeforeDestroying); }

// Three draws scaled by velMultiplier make one velocity: 0.5, 0.25 and 0.75 at a multiplier of 2
// give (1, 0.5, 1.5). An empty entry is skipped once its draws are made.
void BrokenBottle::RandomVelocities() {
    Random& random = world().random();
    for (const Ref<SceneObject>& piece : pieces) {
        // Drawn for every entry, so a shard without a body does not change where the others go.
        const float a = random.value();
        const float b = random.value();
        const float c = random.value();
        SceneObject* shard = piece.get();
        if (Rigidbody* body = shard ? shard->getComponent<Rigidbody>() : nullptr)
            body->setVelocity(Vec3{a, b, c} * velMultiplier);
    }
}

}  // namespace lw

LW_REGISTER_AS(lw::BrokenBottle, BrokenBottle) {
    using C = lw::BrokenBottle;
    t.field("pieces", &C::pieces);
    t.field("velMultiplier", &C::velMultiplier);
    t.field("timeBeforeDestroying", &C::timeBeforeDestroying, lw::checks::notNegative);
    t.op("RandomVelocities", &C::RandomVelocities);
}
