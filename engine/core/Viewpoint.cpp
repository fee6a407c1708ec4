/*
 * Enabling adds a viewpoint to its world's list, disabling removes it, and the main one is picked
 * from that list.
 */
#include "engine/core/Viewpoint.h"

#include "engine/core/ViewpointList.h"
#include "engine/core/World.h"

namespace lw {

Viewpoint* Viewpoint::main(World& world) { return pickMain(ViewpointList::of(world).members().items()); }

void Viewpoint::onEnable() { ViewpointList::of(world()).members().add(this); }

void Viewpoint::onDisable() {
    // With no list in the world, there is nothing to leave.
    if (ViewpointList* l = world().service<ViewpointList>()) l->members().remove(this);
}

}  // namespace lw
