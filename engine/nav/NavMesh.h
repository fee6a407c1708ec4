#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/core/Vec3.h"

namespace lw {

class World;
class NavAgent;
class SceneObject;

struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentClimb = 0.4f;   // highest ledge an agent steps up
    float agentSlope = 45.f;   // steepest walkable slope, degrees
    float cellSize = 0.f;      // 0: a third of the radius
    float cellHeight = 0.f;    // 0: half the cell size
    // Obstacle avoidance by distance from the focus: full quality within avoidanceNear
    // metres, a coarser sampling out to avoidanceFar, and only keeping apart beyond it.
    float avoidanceNear = 12.f;
    float avoidanceFar = 24.f;
};

// The navigation service. Builds a navigation mesh with Recast when a scene loads, from
// the scene's static solid colliders, and moves agents with a Detour crowd in the
// Navigation phase of the frame.
class NavMesh : public Service {
public:
    explicit NavMesh(World& world);
    ~NavMesh() override;

    // The point of the mesh nearest `near`, if one lies within `maxDistance`.
    bool samplePosition(Vec3 near, float maxDistance, Vec3& out) const;
    bool hasMesh() const;
    // The corners of the shortest way over the mesh from near `from` to near `to` (each within
    // a few metres of the mesh), `to`'s end included; false when either is off the mesh or no
    // way joins them. The way stops short where the mesh parts from `to`. Asks the mesh
    // directly: no agent's answers are kept or changed by it.
    bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    // Whether a walk on the mesh leads from the mesh point nearest `from` to the one nearest
    // `to`, each looked for within `maxDistance`: islands, fenced yards and gaps say no.
    bool reachable(Vec3 from, Vec3 to, float maxDistance = 0.5f) const;
    // Builds from the colliders in the world now (a scene load does this itself). Level
    // geometry farther out than the world a level may occupy, or needing more cells than
    // the build may use, throws ContentError naming the object (docs/physics.md).
    bool build();
    // Triangle count of the built mesh's polygons, for tests and diagnostics.
    int polygonCount() const;
    const NavMeshSettings& settings() const { return settings_; }
    void setSettings(const NavMeshSettings& s) { settings_ = s; }
    // Where the player watches from: agents far from it steer around each other with less
    // care, where nobody sees the difference. Without a focus every agent gets full care.
    void setAvoidanceFocus(const SceneObject* focus) { focus_ = focus; }
    const SceneObject* avoidanceFocus() const { return focus_.get(); }
    // Keeps every agent's centre at least `radius` plus the agent's own radius from `who`
    // (on the ground plane): a crowd pressing in, whose pushes the agents pass on to each
    // other, does not shove one into the space of someone who is not an agent (the player).
    // The agent slides out along the mesh; walls still hold it. Null: nobody.
    void setKeepClear(const SceneObject* who, float radius) {
        keepClear_ = who;
        keepClearRadius_ = radius;
    }
    const SceneObject* keepClear() const { return keepClear_.get(); }
    float keepClearRadius() const { return keepClearRadius_; }
    // How carefully the agent steers round others now: 0 full, 1 coarse, 2 not at all.
    int avoidanceLevel(const NavAgent& a) const;

    void onPhase(FramePhase phase) override;
    void onSceneUnloading() override;
    void onSceneLoaded() override;

    // For NavAgent.
    void addAgent(NavAgent& a);
    void removeAgent(NavAgent& a);
    bool agentOnMesh(const NavAgent& a) const;
    bool requestDestination(NavAgent& a, Vec3 target);
    void stopAgent(NavAgent& a);
    bool warpAgent(NavAgent& a, Vec3 position);

private:
    struct Impl;
    void placeAgent(NavAgent& a);
    bool nearestPoly(Vec3 p, Vec3 halfExtents, Vec3& out, unsigned int& ref) const;
    float pathLength(const NavAgent& a) const;
    int wantedAvoidance(const NavAgent& a, Vec3 focus) const;
    void keepOutOf(NavAgent& a, Vec3 centre, float radius);
    void partOverlaps();
    // Pairs nearer than this share of their radii together are parted, to this many times it.
    static constexpr float kOverlapShare = 0.5f;
    static constexpr float kPartTo = 1.25f;

    World& world_;
    NavMeshSettings settings_;
    Ref<const SceneObject> focus_;
    Ref<const SceneObject> keepClear_;
    float keepClearRadius_ = 0.f;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lw
