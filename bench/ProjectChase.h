#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vec3.h"

namespace lw {
class NavAgent;
class SceneObject;
class World;
}  // namespace lw

// The game's own chase: the last level with N zombies of the shipped template, all
// running at one target that circles the level (the waves stay out of it). A frame is the
// whole game frame: every component's upkeep, the crowd, physics, animators, audio.
class ProjectChase {
public:
    // `avoidanceDetail`: zombies far from the target steer round each other with less care,
    // as in the game; off, every zombie gets full avoidance.
    ProjectChase(const std::filesystem::path& contentDir, int zombies, bool avoidanceDetail);
    ~ProjectChase();

    // Empty when the chase is ready, else why it is not.
    const std::string& error() const { return error_; }
    int zombies() const { return static_cast<int>(agents_.size()); }
    lw::World& world() { return *world_; }

    void frame();
    // Metres walked by the zombie that walked least since the chase began.
    float leastWalked() const;

private:
    std::unique_ptr<lw::World> world_;
    lw::SceneObject* target_ = nullptr;
    std::vector<lw::NavAgent*> agents_;
    std::vector<lw::Vec3> last_;
    std::vector<float> walked_;
    float t_ = 0.f;
    std::string error_;
};
