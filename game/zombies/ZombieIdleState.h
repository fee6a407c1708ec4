#pragma once

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

namespace lw {

class SceneObject;

// A zombie standing about: after idleTime it asks to patrol, and a player closer than
// detectionAreaRadius sets it chasing.
class ZombieIdleState : public StateMachineBehaviour {
public:
    float idleTime = 0.f;
    float detectionAreaRadius = 18.f;

    void onStateEnter(Animator& animator) override;
    void onStateUpdate(Animator& animator) override;

private:
    float timer = 0.f;
    Ref<SceneObject> player;
};

}  // namespace lw
