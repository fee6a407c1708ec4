#pragma once

#include <vector>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

namespace lw {

class NavAgent;
class SceneObject;

// A zombie wandering between the level's patrol points (the children of the object
// tagged "Waypoints") for patrolingTime, groaning on the shared zombie channel, until it
// gets bored or a player comes closer than detectionArea.
class ZombiePatrolingState : public StateMachineBehaviour {
public:
    float patrolingTime = 10.f;
    float detectionArea = 18.f;
    float patrolSpeed = 2.f;

    void onStateEnter(Animator& animator) override;
    void onStateUpdate(Animator& animator) override;
    void onStateExit(Animator& animator) override;

    const std::vector<Ref<SceneObject>>& waypoints() const { return waypointsList; }

private:
    void headToRandomWaypoint(Animator& animator);

    float timer = 0.f;
    Ref<SceneObject> player;
    Ref<NavAgent> agent;
    std::vector<Ref<SceneObject>> waypointsList;
};

}  // namespace lw
