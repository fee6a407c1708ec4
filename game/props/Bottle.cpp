#include "game/props/Bottle.h"

#include "engine/core/Template.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/props/BrokenBottle.h"

namespace lw {

void Bottle::onUpdate() {
    if (Input::of(world()).getKeyDown(KeyCode::K)) Explode();
}

void Bottle::Explode() {
    // A bottle placed without its broken template just goes; one whose template lacks the
    // shard script shows the pieces where they lie.
    if (brokenBottlePrefab)
        if (SceneObject* broken =
                world().instantiate(*brokenBottlePrefab, transform().position(), Quat::identity()))
            if (BrokenBottle* shards = broken->getComponent<BrokenBottle>())
                shards->RandomVelocities();
    world().destroy(&object());
}

}  // namespace lw

LW_REGISTER_AS(lw::Bottle, Bottle) {
    t.field("brokenBottlePrefab", &lw::Bottle::brokenBottlePrefab);
}
