#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace lw {

class AudioClip;
class AudioService;

// A sound channel on a scene object. It plays its own clip (play, playDelayed), and any
// number of one-shot clips on top that do not cut each other off. A flat source
// (spatialBlend 0) sounds the same wherever it is; a positioned one (1) is heard from its
// object's place, fading from minDistance out to maxDistance, and follows the object as it
// moves. An inactive or disabled source is silent and plays nothing.
class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    float volume = 1.f;         // 0..1
    bool loop = false;          // the source's own clip; read when it starts
    bool playOnAwake = false;   // start the clip each time the source becomes active
    float spatialBlend = 0.f;   // 0 flat .. 1 positioned in 3D
    float minDistance = 1.f;    // full volume up to here
    float maxDistance = 500.f;  // no further fading beyond here
    // Music and ambience rather than an effect: the player sets the two apart (the audio
    // service's channel gains).
    bool music = false;

    // The smallest minDistance used, so that a source on the listener does not divide by 0.
    static constexpr float kMinDistance = 0.01f;

    // Plays `c` once, leaving whatever the source already plays sounding.
    void playOneShot(const AudioClip* c, float volumeScale = 1.f);
    // Plays (or restarts from the beginning) the source's own clip.
    void play();
    // The same, `seconds` of game time from now; the source counts as playing meanwhile, so
    // callers that wait for silence do not schedule it again and again.
    void playDelayed(float seconds);
    // The source's own clip once at its volume, flat, on a voice the audio service owns and
    // keeps across scene loads: for a sound set off by what unloads this source's scene.
    void playDetached();
    // Everything on the source: its clip, a pending delayed start and all one-shots.
    void stop();
    bool isPlaying() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Called by the audio service once a frame: delayed starts that are due, and the mix
    // of every voice from where the object is now.
    void present(double gameTime);

private:
    friend class AudioService;
    struct OneShot {
        AudioBackend::VoiceId voice;
        float scale;
    };
    AudioBackend::VoiceId startVoice(const AudioClip& c, bool looping, float scale);
    void startOwnClip();

    AudioService* service_ = nullptr;
    AudioBackend::VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    bool delayed_ = false;
    double delayedDue_ = 0.0;
};

}  // namespace lw
