/*
 * Keeps the list of active sources and, in the Presentation phase of a frame, lets them start and
 * update their voices on one backend. Sources call back for their numbers: mixFor() turns volume,
 * channel and distance into a voice's mix, and admitStart() rations starts that do not loop. Both
 * work on state kept here, so the listener has to be moved before the sources are presented.
 * One-shot sounds run on temporary objects that are destroyed after presenting, once they have
 * stopped playing.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/Viewpoint.h"
#include "engine/core/World.h"

LW_REGISTER_SERVICE(Audio, 500, [](lw::World& w) { w.addService(std::make_unique<lw::AudioService>(w)); });

namespace lw {

namespace {

// Headless worlds and a failed open both end at the recording backend, but the failure alone
// leaves a warning, with the reason open() put in `why`.
std::unique_ptr<AudioBackend> chooseBackend(World& world) {
    if (!world.headless()) {
        std::string why;
        if (auto al = OpenALAudioBackend::open(why)) {
            world.log().info("[Audio] Sound device: " + al->deviceName());
            return al;
        }
        world.log().warning("[Audio] " + why + "; the game carries on without sound.");
    }
    return std::make_unique<RecordingAudioBackend>(world.time());
}

}  // namespace

AudioService::AudioService(World& world) : AudioService(world, chooseBackend(world)) {}

AudioService::AudioService(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)) {
    // A null backend is replaced, so the rest of the service can use backend_ without testing it.
    if (!backend_) backend_ = std::make_unique<RecordingAudioBackend>(world.time());
    recorder_ = dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

AudioService::~AudioService() = default;

void AudioService::addSource(AudioSource* s) {
    // A source listed twice would be presented twice a frame.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioService::removeSource(AudioSource* s) { std::erase(sources_, s); }

SceneObject* AudioService::mainCamera() const {
    if (Viewpoint* v = Viewpoint::main(world_)) return &v->object();
    // A scene may mark its eye with the tag alone, without a camera component.
    return world_.findWithTag(kMainCameraTag);
}

void AudioService::followListener() {
    if (SceneObject* cam = mainCamera()) {
        listenerPosition_ = cam->transform().position();
        listenerRotation_ = cam->transform().rotation();
    } else {
        listenerPosition_ = {};
        listenerRotation_ = {};
    }
}

void AudioService::setChannelGains(float music, float effects) {
    musicGain_ = std::clamp(music, 0.f, 1.f);
    effectsGain_ = std::clamp(effects, 0.f, 1.f);
}

VoiceMix AudioService::mixFor(const AudioSource& s, float scale) const {
    // The scale is kept from going negative but has no upper limit: volume 0.5 at scale 3 on a
    // full channel gives 1.5.
    float gain = std::clamp(s.volume, 0.f, 1.f) * std::max(scale, 0.f) * (s.music ? musicGain_ : effectsGain_);
    float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
    VoiceMix m;
    if (blend <= 0.f) {
        m.gain = gain;
        return m;
    }
    Vec3 rel = s.transform().position() - listenerPosition_;
    float minD = std::max(s.minDistance, AudioSource::kMinDistance);
    // Raised to minD if it is smaller, because std::clamp needs its bounds in order.
    float maxD = std::max(s.maxDistance, minD);
    // Gain falls with the inverse of distance between the two limits. With limits 2 and 10, a
    // source at 1 gets 1, at 4 gets 0.5, and from 10 outwards stays at 0.2 rather than fading to
    // silence.
    float att = minD / std::clamp(rel.length(), minD, maxD);
    // Only the blended share is attenuated: blend 0.5 with att 0.5 gives 0.75 of the gain.
    m.gain = gain * ((1.f - blend) + blend * att);
    m.offset = (listenerRotation_.inverse() * rel) * blend;
    return m;
}

SceneObject* AudioService::playClipAtPoint(const AudioClip* clip, Vec3 position, float volume) {
    return playTemporary(clip, position, volume, 1.f, false);
}

SceneObject* AudioService::playOneShot(const AudioClip* clip, float volume) {
    return playTemporary(clip, {}, volume, 0.f, true);
}

// The fields are set before play(), which reads them at once for the first mix. If the start is
// refused, the object is still returned, and the next Presentation phase removes it because
// nothing is playing.
SceneObject* AudioService::playTemporary(const AudioClip* clip, Vec3 position, float volume, float spatialBlend, bool keep) {
    if (!clip) return nullptr;
    SceneObject* o = world_.createObject(keep ? "OneShotAudio" : "TempAudio");
    if (keep) world_.keepAcrossLoads(o);
    o->transform().setPosition(position);
    auto* src = o->addComponent<AudioSource>();
    src->clip = clip;
    src->volume = volume;
    src->spatialBlend = spatialBlend;
    src->play();
    temporaries_.push_back(src);
    return o;
}

bool AudioService::admitStart(const AudioClip& clip) {
    const int64_t frame = world_.time().frameCount();
    // Counts are reset by the first request of a new frame, so no separate frame hook is needed.
    // They are kept per clip, whichever sources ask.
    if (frame != startsFrame_) {
        startsFrame_ = frame;
        startsThisFrame_.clear();
    }
    auto it = std::find_if(startsThisFrame_.begin(), startsThisFrame_.end(),
                           [&](const auto& e) { return e.first == &clip; });
    if (it == startsThisFrame_.end()) {
        startsThisFrame_.emplace_back(&clip, 1);
        return true;
    }
    if (it->second >= kMaxStartsPerClipPerFrame) {
        ++dropped_;
        return false;
    }
    ++it->second;
    return true;
}

void AudioService::makeSoon(std::shared_ptr<const AudioClip> clip) {
    if (clip && !clip->made()) toMake_.push_back(std::move(clip));
}

void AudioService::onPhase(FramePhase phase) {
    if (phase != FramePhase::Presentation) return;
    // Only a change is passed on. The two reasons for silence are combined, so releasing the hold
    // while the application is still suspended does not resume the device.
    if (held_ != world_.soundHeld()) {
        held_ = world_.soundHeld();
        backend_->setPaused(suspended_ || held_);
    }
    if (backend_->audible()) {
        while (!toMake_.empty() && toMake_.front()->made()) toMake_.pop_front();
        // Clips made meanwhile by being played were dropped above, so this frame's turn goes to
        // one that still needs the work.
        if (!toMake_.empty()) {
            toMake_.front()->samples();
            toMake_.pop_front();
        }
    }
    followListener();
    double now = world_.time().time();
    // Presenting starts and mixes voices only; no source comes or goes meanwhile.
    for (AudioSource* s : sources_) s->present(now);
    // This waits until the sources have been walked, since destroying an object can lead to
    // removeSource() and change that list. An entry whose source is already gone is simply
    // forgotten.
    std::erase_if(temporaries_, [&](const Ref<AudioSource>& t) {
        AudioSource* s = t.get();
        if (!s) return true;
        if (s->isPlaying()) return false;
        world_.destroy(&s->object());
        return true;
    });
    backend_->endFrame();
}

}  // namespace lw
