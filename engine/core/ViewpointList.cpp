/*
 * Looks the list up among the world's services, adding one that the world then owns.
 */
#include "engine/core/ViewpointList.h"

#include <memory>

#include "engine/core/World.h"

namespace lw {

ViewpointList& ViewpointList::of(World& world) {
    if (ViewpointList* l = world.service<ViewpointList>()) return *l;
    return world.addService(std::make_unique<ViewpointList>());
}

}  // namespace lw
