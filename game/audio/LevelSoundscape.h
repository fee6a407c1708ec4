#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

namespace lw {

class AudioSource;
class SceneObject;

// The sound of a place: its ambience loop, the player's footsteps in step with how fast the
// player goes, and the sting when the win screen comes up (the ambience stops for it). Sound
// only: it reads the player's position and the win screen's state and changes nothing else.
class LevelSoundscape : public Component {
public:
    Ref<AudioSource> ambience;   // looping, started here when the level starts
    Ref<AudioSource> footsteps;  // its clip is one step, played once a stride
    Ref<AudioSource> sting;      // played once when `winScreen` shows
    Ref<SceneObject> player;
    Ref<SceneObject> winScreen;
    // A stride in metres at standstill, and how much longer it gets per metre a second: a
    // walk steps about twice a second, a sprint faster and longer.
    float strideLength = 1.2f;
    float stridePerSpeed = 0.1f;
    // Slower than this (metres a second) is standing: no steps.
    float minSpeed = 0.8f;

    // Steps played so far (for tests and the log of a run).
    int steps() const { return steps_; }
    bool stingPlayed() const { return stingPlayed_; }

    void onStart() override;
    void onUpdate() override;

private:
    Vec3 last_{};
    bool haveLast_ = false;
    float travelled_ = 0.f;
    int steps_ = 0;
    bool stingPlayed_ = false;
};

}  // namespace lw
