#pragma once

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

namespace lw {

class NavAgent;
class SceneObject;

// A zombie swinging at the player where the chase stopped it, turning to keep facing it
// upright, until the player is beyond stopAttackingDistance.
class ZombieAttackingState : public StateMachineBehaviour {
public:
    float stopAttackingDistance = 2.5f;

    void onStateEnter(Animator& animator) override;
    void onStateUpdate(Animator& animator) override;
    void onStateExit(Animator& animator) override;

private:
    void LookAtPlayer(Animator& animator);

    Ref<SceneObject> player;
    Ref<NavAgent> agent;
};

}  // namespace lw
