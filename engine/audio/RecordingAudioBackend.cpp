/*
 * Stands in for a device by keeping time: start notes the clock and the clip's length, and
 * sounding works out from these whether the voice would still be heard. The log in records_ is
 * separate from the live voices_, so stopping or ending a voice leaves its record in place.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace lw {

AudioBackend::VoiceId RecordingAudioBackend::start(const VoiceRequest& r) {
    if (!r.clip) return 0;
    VoiceId id = next_++;
    // Timed by the backend's own clock; r.realTime is only logged.
    voices_[id] = Voice{clock_.realTime(), static_cast<double>(r.clip->length()), r.loop, r.mix};
    // Dropping the oldest before adding keeps the log within kMaxRecords.
    if (records_.size() >= kMaxRecords) records_.pop_front();
    records_.push_back({id, r.clip->name(), r.source, r.sourcePath, r.position, r.gameTime, r.realTime, r.volume, r.loop});
    return id;
}

void RecordingAudioBackend::stop(VoiceId voice) { voices_.erase(voice); }

bool RecordingAudioBackend::sounding(const Voice& v) const {
    // A clip started this frame sounds for exactly its length: the frame at which its last
    // sample has been played is the first at which it is silent.
    return v.loop || clock_.realTime() < v.start + v.length - 1e-9;
}

bool RecordingAudioBackend::playing(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && sounding(it->second);
}

void RecordingAudioBackend::setMix(VoiceId voice, const VoiceMix& mix) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.mix = mix;
}

void RecordingAudioBackend::endFrame() {
    std::erase_if(voices_, [&](const auto& kv) { return !sounding(kv.second); });
}

size_t RecordingAudioBackend::voiceCount() const {
    size_t n = 0;
    for (auto& [id, v] : voices_) n += sounding(v) ? 1 : 0;
    return n;
}

const VoiceMix* RecordingAudioBackend::mixOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && sounding(it->second) ? &it->second.mix : nullptr;
}

}  // namespace lw
