#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace lw {

class Animator;
class NavAgent;

// Health of a zombie or boss, on the root of its template (tagged "Enemy"). A hit that
// leaves it alive plays the hurt animation; the one that brings HP to 0 or below plays one
// of two deaths, switches the body collider and the agent off and removes the whole zombie
// disappearDelay seconds of game time later. isDead is how everyone else tells.
class Enemy : public Component {
public:
    bool isDead = false;
    // Set per template.
    int HP = 100;
    float disappearDelay = 3.f;

    void onStart() override;

    // Does not look at isDead: a further hit on a dead zombie runs the death branch again,
    // but its removal is only ever started once.
    void TakeDamage(int damageAmount);

    bool disappearing() const { return isDisappearing; }

private:
    Routine DisappearAfterDelay();
    Animator* findAnimator();

    Ref<Animator> animator;
    Ref<NavAgent> navAgent;
    bool isDisappearing = false;
    bool found_ = false;
};

}  // namespace lw
