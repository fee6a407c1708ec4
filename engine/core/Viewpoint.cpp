#include "engine/core/Viewpoint.h"

#include "engine/core/World.h"

namespace lw {

Viewpoint* Viewpoint::main(World& world) { return pickMain(world.findAll<Viewpoint>()); }

}  // namespace lw
