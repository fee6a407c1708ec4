/*
 * Plays a clip from a scene object through one main voice and any number of overlapping one-shot
 * voices. The voices belong to the backend; the source keeps their ids, with 0 meaning no main
 * voice. Starting goes through startVoice(), which asks the audio service for admission and a mix.
 * After that present() has to run each frame to launch a delayed start, forget ended voices and
 * refresh the mix of the rest.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Format.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

LW_REGISTER_AS(lw::AudioSource, AudioSource) {
    t.field("clip", &lw::AudioSource::clip);
    t.field("volume", &lw::AudioSource::volume);
    t.field("loop", &lw::AudioSource::loop);
    t.field("playOnAwake", &lw::AudioSource::playOnAwake);
    t.field("spatialBlend", &lw::AudioSource::spatialBlend);
    t.field("minDistance", &lw::AudioSource::minDistance);
    t.field("maxDistance", &lw::AudioSource::maxDistance);
    t.field("music", &lw::AudioSource::music);
    t.op("Play", &lw::AudioSource::play);
    t.op("Stop", &lw::AudioSource::stop);
    t.op("PlayDetached", &lw::AudioSource::playDetached);
}

namespace lw {

// The fields are left as written; the warnings state the values that mixing will use.
void AudioSource::onCreate() {
    service_ = world().service<AudioService>();
    // Out-of-range settings are taken to the nearest sensible value when mixing; say so once,
    // where the content can be put right.
    auto warn = [&](const std::string& what) {
        world().log().warning("[Audio] " + object().path() + ": " + what);
    };
    if (volume < 0.f || volume > 1.f) warn(format("volume {0} is outside 0..1 and is taken as {1}", volume, std::clamp(volume, 0.f, 1.f)));
    if (spatialBlend < 0.f || spatialBlend > 1.f)
        warn(format("spatialBlend {0} is outside 0..1 and is taken as {1}", spatialBlend, std::clamp(spatialBlend, 0.f, 1.f)));
    if (minDistance < kMinDistance) warn(format("minDistance {0} is taken as {1}", minDistance, kMinDistance));
    if (maxDistance < std::max(minDistance, kMinDistance))
        warn(format("maxDistance {0} is below minDistance and is taken as {1}", maxDistance, std::max(minDistance, kMinDistance)));
}

void AudioSource::onEnable() {
    if (!service_) return;
    service_->addSource(this);
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    if (service_) service_->removeSource(this);
}

// Repeats the work of onDisable(), which does no harm: stop() has cleared the ids, and removing an
// unlisted source changes nothing.
void AudioSource::onDestroy() {
    stop();
    if (service_) service_->removeSource(this);
}

// Returns 0 when the share for this frame is used up or the backend could not start the voice.
// Callers must have checked service_ first.
AudioBackend::VoiceId AudioSource::startVoice(const AudioClip& c, bool looping, float scale) {
    // A loop is a lasting state (a walk, an ambience), not a burst: it always starts.
    if (!looping && !service_->admitStart(c)) return 0;
    VoiceRequest r;
    r.clip = &c;
    r.loop = looping;
    r.mix = service_->mixFor(*this, scale);
    r.source = &object();
    r.sourcePath = object().path();
    r.position = transform().position();
    r.gameTime = world().time().time();
    r.realTime = world().time().realTime();
    // Channel gain and distance are left out here and are found in the mix: volume 0.8 at scale
    // 0.5 records 0.4.
    r.volume = std::clamp(volume, 0.f, 1.f) * std::max(scale, 0.f);
    return service_->backend().start(r);
}

void AudioSource::playOneShot(const AudioClip* c, float volumeScale) {
    if (!service_ || !c || !isActiveAndEnabled()) return;
    // The scale is stored with the voice because present() works out the mix again every frame.
    if (AudioBackend::VoiceId v = startVoice(*c, false, volumeScale)) oneShots_.push_back({v, volumeScale});
}

void AudioSource::startOwnClip() {
    // The old voice is stopped first, so the source falls silent if the new start is then refused.
    if (main_) service_->backend().stop(main_);
    main_ = clip ? startVoice(*clip, loop, 1.f) : 0;
}

void AudioSource::play() {
    if (!service_ || !isActiveAndEnabled()) return;
    // Cancels a pending delayed start, which would otherwise cut this one off and restart the clip
    // when it came due.
    delayed_ = false;
    startOwnClip();
}

void AudioSource::playDetached() {
    if (!service_ || !isActiveAndEnabled()) return;
    // Only the clip and volume are handed over, so the sound is flat whatever spatialBlend says,
    // and stop() on this source does not reach it.
    service_->playOneShot(clip, volume);
}

void AudioSource::playDelayed(float seconds) {
    if (!service_ || !isActiveAndEnabled()) return;
    if (seconds <= 0.f) {
        play();
        return;
    }
    // The main voice ends now, not when the delay is over; one-shots play on.
    if (main_) service_->backend().stop(main_);
    main_ = 0;
    // Only a clip that will sound counts as a pending start.
    delayed_ = clip != nullptr;
    delayedDue_ = world().time().time() + seconds;
}

void AudioSource::stop() {
    delayed_ = false;
    if (!service_) return;
    AudioBackend& b = service_->backend();
    if (main_) b.stop(main_);
    main_ = 0;
    for (auto& s : oneShots_) b.stop(s.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    if (!service_) return false;
    // A pending start counts as playing although no voice exists yet.
    if (delayed_) return true;
    const AudioBackend& b = service_->backend();
    if (main_ && b.playing(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return b.playing(s.voice); });
}

void AudioSource::present(double gameTime) {
    if (!service_) return;
    AudioBackend& b = service_->backend();
    // The small tolerance keeps rounding from costing a frame: a start due at 1.5 goes ahead at
    // 1.4999995.
    if (delayed_ && gameTime + 1e-6 >= delayedDue_) {
        delayed_ = false;
        startOwnClip();
    }
    if (main_) {
        if (b.playing(main_)) b.setMix(main_, service_->mixFor(*this, 1.f));
        else main_ = 0;
    }
    // Ended voices are dropped first, so the loop below sets the mix of sounding ones.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !b.playing(s.voice); });
    for (auto& s : oneShots_) b.setMix(s.voice, service_->mixFor(*this, s.scale));
}

}  // namespace lw
