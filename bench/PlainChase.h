#pragma once

#include <filesystem>
#include <memory>
#include <string>

// The zombie chase written straight on Bullet and DetourCrowd, with none of the engine:
// the yardstick the game's frame is measured against. It reads the last level's walls and
// crates from the shipped scene and uses the game's own settings: the navigation mesh cell
// sizes, the crowd's avoidance sampling and agent parameters, the zombie's capsule and hand
// trigger, zombies never meeting zombies, and the same re-aim at a moving target (bend the
// end of the path when the target moved a little, plan again when it jumped).
class PlainChase {
public:
    struct Options {
        int zombies = 80;
        // Full avoidance for every zombie (what the game did before it had a level of detail).
        bool avoidance = true;
    };

    PlainChase(const std::filesystem::path& levelFile, Options options);
    ~PlainChase();

    // Empty when the chase is ready, else why it is not (no mesh, too few places).
    const std::string& error() const { return error_; }
    int zombies() const;

    // One frame: the target moves on its circle, every zombie re-aims, the crowd steps, the
    // bodies follow their agents, the physics world steps and the contacts are read.
    void frame();
    // Time spent in the crowd update and the physics step so far, in seconds.
    double crowdSeconds() const;
    double physicsSeconds() const;
    // Metres walked by the zombie that walked least since the chase began.
    float leastWalked() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};
