#pragma once

#include <vector>

namespace lw {

class SceneObject;
class World;

// The objects made from one blueprint, by node index, while their fields are written.
class InstanceContext {
public:
    InstanceContext(World& world, std::vector<SceneObject*>& objects) : world_(world), objects_(objects) {}
    World& world() const { return world_; }
    SceneObject* object(int node) const {
        return node >= 0 && node < static_cast<int>(objects_.size()) ? objects_[static_cast<size_t>(node)]
                                                                     : nullptr;
    }

private:
    World& world_;
    std::vector<SceneObject*>& objects_;
};

}  // namespace lw
