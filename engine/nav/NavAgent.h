#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace lw {

class NavMesh;

// Moves its object over the navigation mesh towards a destination, avoiding the other
// agents. Disabling the component takes the agent off the mesh: it stops where it is.
class NavAgent : public Component {
public:
    ~NavAgent() override;

    float speed = 3.5f;
    float angularSpeed = 120.f;  // degrees per second
    float acceleration = 8.f;
    float stoppingDistance = 0.f;
    float radius = 0.5f;
    float height = 2.f;
    bool updatePosition = true;
    bool updateRotation = true;
    // Holds the agent where it is, keeping its path, until cleared.
    bool isStopped = false;

    // Plans a path to the nearest point of the mesh to `target`; false when the agent is
    // off the mesh or there is no mesh near the target.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    void resetPath();
    // Along the planned path; infinity when there is no path yet.
    float remainingDistance() const;
    // Moves the agent to the mesh point nearest `position` at once; false if there is none.
    bool warp(Vec3 position);
    bool isOnNavMesh() const;
    Vec3 velocity() const;
    // Where the agent is on the mesh (differs from the transform when updatePosition is off).
    Vec3 nextPosition() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class NavMesh;
    int agentIndex_ = -1;
    Vec3 destination_{};
    Vec3 target_{};  // the destination's nearest point on the mesh
    bool hasPath_ = false;
    bool arrived_ = false;
    float remaining_ = 0.f;
    Vec3 lastWritten_{};
    Vec3 simPosition_{};
    Vec3 velocity_{};
    int avoidance_ = 0;                  // level of obstacle avoidance (see NavMesh::avoidanceLevel)
    std::array<float, 5> lastParams_{};  // what the crowd was told: speed, acceleration, size, avoidance
};

}  // namespace lw
