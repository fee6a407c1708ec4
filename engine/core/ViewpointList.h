#pragma once

#include "engine/core/CreationList.h"
#include "engine/core/Service.h"

namespace lw {

class Viewpoint;
class World;

// The enabled viewpoints of a world in creation order, kept as they come and go. Made on
// first use, so a world without the full set of services still has one.
class ViewpointList : public Service {
public:
    static ViewpointList& of(World& world);

    CreationList<Viewpoint>& members() { return members_; }

private:
    CreationList<Viewpoint> members_;
};

}  // namespace lw
