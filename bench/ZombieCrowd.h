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
// running at one target that circles the level. The waves stay out of it. The target is
// the level's player, so zombies far from it steer round each other with less care, as in
// the game; with `avoidanceDetail` off every zombie gets full avoidance.
class ZombieCrowd {
public:
    // Loads "Level05" into `world` (its services installed); ok() is false when the mesh had
    // no room for them all.
    ZombieCrowd(World& world, int count, bool avoidanceDetail = true);
    // The same from another content folder (one with an older level in it, say).
    ZombieCrowd(World& world, int count, const std::filesystem::path& content, bool avoidanceDetail = true);
    bool ok() const { return ok_; }
    size_t size() const { return agents_.size(); }
    // Moves the target on and steps the world one frame of 1/60 s.
    void frame();
    // Metres walked by the zombie that walked least since the crowd was placed.
    float leastWalked() const;
    // How many zombies steer with full (0), coarse (1) or no (2) avoidance now.
    int atAvoidanceLevel(int level) const;

private:
    World& world_;
    SceneObject* target_ = nullptr;
    std::vector<NavAgent*> agents_;
    std::vector<Vec3> last_;
    std::vector<float> walked_;
    float t_ = 0.f;
    bool ok_ = false;
};

}  // namespace lw::bench
