/*
 * Hands the object to the world's delayed destroy once, on start, so no countdown is kept here.
 */
#include "game/util/SelfDestroyed.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace lw {

void SelfDestroyed::onStart() { world().destroy(&object(), timeForDestruction); }

}  // namespace lw

LW_REGISTER_AS(lw::SelfDestroyed, SelfDestroyed) {
    t.field("timeForDestruction", &lw::SelfDestroyed::timeForDestruction);
}
