#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/core/Vec3.h"

namespace lw {

class AudioClip;
class AudioSource;
class RecordingAudioBackend;
class World;

// Sound for the whole world: the backend (a device through OpenAL Soft in a window, the
// recording backend headless or when there is no device), the listener on the main camera,
// and every active audio source, which it moves along with its object once a frame.
class AudioService : public Service {
public:
    // Headless worlds record; others open the device and fall back to recording, with one
    // warning, when there is none.
    explicit AudioService(World& world);
    AudioService(World& world, std::unique_ptr<AudioBackend> backend);
    ~AudioService() override;

    AudioBackend& backend() { return *backend_; }
    const AudioBackend& backend() const { return *backend_; }
    // The recording backend when that is the one in use, else null.
    RecordingAudioBackend* recorder() const { return recorder_; }

    // Plays `clip` once at `position` from a temporary positioned source, whose object is
    // removed when the clip has ended. Null (and nothing plays) without a clip.
    SceneObject* playClipAtPoint(const AudioClip* clip, Vec3 position, float volume = 1.f);
    // Plays `clip` once, flat, from a temporary source the service owns: it is kept across
    // scene loads, so a sound started by what loads the next scene (a button's click) plays
    // to its end. Removed when the clip has ended; null (and nothing plays) without a clip.
    SceneObject* playOneShot(const AudioClip* clip, float volume = 1.f);

    // The object the listener follows: the main viewpoint's (the camera's), else the first
    // active object tagged "MainCamera"; null when there is neither, and the listener stays at the origin.
    // Everything that needs "where the player hears from" asks here.
    SceneObject* mainCamera() const;
    Vec3 listenerPosition() const { return listenerPosition_; }

    // The gain of every music source (AudioSource::music) and of every other one, 0 to 1,
    // over the source's own volume; heard from the next frame on, by the voices already
    // sounding too.
    void setChannelGains(float music, float effects);
    float musicGain() const { return musicGain_; }
    float effectsGain() const { return effectsGain_; }

    // How a voice of `source` at `scale` is heard from the listener right now.
    VoiceMix mixFor(const AudioSource& source, float scale) const;

    void onPhase(FramePhase phase) override;
    // The device falls silent while the application is away and while the world is held (the
    // pause card, an ad card), the voices keeping their place.
    void onSuspend(bool suspended) override {
        suspended_ = suspended;
        backend_->setPaused(suspended_ || held_);
    }

    // Makes `clip`'s samples in a later frame, one clip a frame, when there is a device to
    // hear them (headless, a clip is made only when something reads it).
    void makeSoon(std::shared_ptr<const AudioClip> clip);

    // A burst (a volley of bullets into a crowd, ten zombies hurt by one blast) would start the
    // same clip many times in one frame: far louder, and no more telling, than a few. At most
    // this many starts of one clip that does not loop sound per frame; later ones in the same
    // frame are dropped, the first come being the ones that play, so it is the same every run.
    static constexpr int kMaxStartsPerClipPerFrame = 3;
    // True when one more start of `clip` fits in this frame's share (and counts it).
    bool admitStart(const AudioClip& clip);
    // Starts dropped by the share since the service began.
    uint64_t droppedStarts() const { return dropped_; }

    // Active sources register themselves while they are enabled.
    void addSource(AudioSource* s);
    void removeSource(AudioSource* s);

    static constexpr const char* kMainCameraTag = "MainCamera";

private:
    void followListener();
    SceneObject* playTemporary(const AudioClip* clip, Vec3 position, float volume, float spatialBlend, bool keep);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    RecordingAudioBackend* recorder_ = nullptr;
    std::vector<AudioSource*> sources_;
    std::vector<Ref<AudioSource>> temporaries_;
    std::deque<std::shared_ptr<const AudioClip>> toMake_;
    std::vector<std::pair<const AudioClip*, int>> startsThisFrame_;
    int64_t startsFrame_ = -1;
    uint64_t dropped_ = 0;
    Vec3 listenerPosition_{};
    Quat listenerRotation_{};
    bool suspended_ = false;
    bool held_ = false;
    float musicGain_ = 1.f;
    float effectsGain_ = 1.f;
};

}  // namespace lw
