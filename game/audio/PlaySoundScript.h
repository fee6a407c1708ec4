#pragma once

#include "engine/anim/StateMachineBehaviour.h"

namespace lw {

class AudioClip;

// On an animator state: plays its clip once, at full volume, where the main camera is,
// each time the state is entered.
class PlaySoundScript : public StateMachineBehaviour {
public:
    const AudioClip* soundClip = nullptr;

    void onStateEnter(Animator& animator) override;
};

}  // namespace lw
