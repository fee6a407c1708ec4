#pragma once

#include <filesystem>
#include <vector>

#include "engine/core/Vec3.h"

namespace lw {
class NavAgent;
class SceneObject;
class World;
}  // namespace lw

namespace lw::bench {

// The shipped content folder.
std::filesystem::path contentDir();

// The last level with `count` zombies of the shipped template placed on its navmesh, all
// running at one target that circles the level. The waves stay out of it.
class ZombieCrowd {
public:
    // Loads "Level05" into `world` (its services installed); ok() is false when the mesh had
    // no room for them all.
    ZombieCrowd(World& world, int count);
    bool ok() const { return ok_; }
    size_t size() const { return agents_.size(); }
    // Moves the target on and steps the world one frame of 1/60 s.
    void frame();

private:
    World& world_;
    SceneObject* target_ = nullptr;
    std::vector<NavAgent*> agents_;
    float t_ = 0.f;
    bool ok_ = false;
};

}  // namespace lw::bench
