#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vec3.h"

namespace lw {

class AudioClip;

// How one voice is heard, worked out by the audio service from the source, its object and
// the listener: the offset from the listener in the listener's own axes (x right, y up,
// z forward; zero for a flat sound) and the gain with distance already applied. Both
// backends get the same numbers, so what is recorded headless is what a device would play.
struct VoiceMix {
    Vec3 offset{};
    float gain = 1.f;
};

// A voice to start, with where it comes from (for the recording backend and diagnostics).
struct VoiceRequest {
    const AudioClip* clip = nullptr;
    bool loop = false;
    VoiceMix mix;
    Ref<SceneObject> source;
    std::string sourcePath;
    Vec3 position{};     // the source object's world position as it starts
    double gameTime = 0.0;
    double realTime = 0.0;
    float volume = 1.f;  // the source's volume times the one-shot scale
};

// The layer under the audio service: it plays clips as voices and reports whether a voice
// still sounds. A voice ends on its own when its clip has run out (unless it loops) or
// when it is stopped; its id is never reused.
class AudioBackend {
public:
    using VoiceId = uint64_t;
    virtual ~AudioBackend() = default;

    // 0 when the voice could not be started.
    virtual VoiceId start(const VoiceRequest& request) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool playing(VoiceId voice) const = 0;
    virtual void setMix(VoiceId voice, const VoiceMix& mix) = 0;
    // Once a frame, after all voices have their mix: finished voices are let go.
    virtual void endFrame() {}
    // The application went to the background: the device falls silent until resumed, and
    // the voices keep their place.
    virtual void setPaused(bool /*paused*/) {}
    // The player's volume over every voice, 0 to 1.
    virtual void setMasterGain(float /*gain*/) {}
    // True for a backend that reaches a sound device.
    virtual bool audible() const = 0;
};

}  // namespace lw
