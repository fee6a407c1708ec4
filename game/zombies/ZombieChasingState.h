#pragma once

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

namespace lw {

class NavAgent;
class SceneObject;

// A zombie running at the player over the navigation mesh, facing it, until the player is
// within attackingDistance (attack) or beyond stopChasingDistance (gives up).
class ZombieChasingState : public StateMachineBehaviour {
public:
    float chaseSpeed = 6.f;
    float stopChasingDistance = 21.f;
    float attackingDistance = 2.5f;

    void onStateEnter(Animator& animator) override;
    void onStateUpdate(Animator& animator) override;
    void onStateExit(Animator& animator) override;

private:
    Ref<NavAgent> agent;
    Ref<SceneObject> player;
};

}  // namespace lw
