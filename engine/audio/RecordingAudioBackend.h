#pragma once

#include <deque>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace lw {

class Time;

// One start of a voice, as the recording backend keeps it.
struct PlayRecord {
    AudioBackend::VoiceId voice = 0;
    std::string clip;
    Ref<SceneObject> source;
    std::string sourcePath;
    Vec3 position{};
    double gameTime = 0.0;
    double realTime = 0.0;
    float volume = 1.f;
    bool loop = false;
};

// The backend without a device (headless runs, or a machine with no sound card). Voices
// keep the state they would have with speakers: a clip sounds for its length of real time
// after it starts (sound does not slow down with the time scale), a looping one until it is
// stopped. Every start is recorded, so tests can read what was played, where and when.
class RecordingAudioBackend : public AudioBackend {
public:
    explicit RecordingAudioBackend(const Time& clock) : clock_(clock) {}

    VoiceId start(const VoiceRequest& request) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    void setMix(VoiceId voice, const VoiceMix& mix) override;
    void endFrame() override;
    bool audible() const override { return false; }
    void setPaused(bool paused) override { paused_ = paused; }
    bool paused() const { return paused_; }
    void setMasterGain(float gain) override { masterGain_ = gain; }
    float masterGain() const { return masterGain_; }

    // The most recent starts, oldest first (a long run keeps the last kMaxRecords).
    const std::deque<PlayRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    // Voices sounding now.
    size_t voiceCount() const;
    // The mix a sounding voice was last given, or null.
    const VoiceMix* mixOf(VoiceId voice) const;

    static constexpr size_t kMaxRecords = 65536;

private:
    struct Voice {
        double start;
        double length;
        bool loop;
        VoiceMix mix;
    };
    bool sounding(const Voice& v) const;

    const Time& clock_;
    bool paused_ = false;
    float masterGain_ = 1.f;
    VoiceId next_ = 1;
    std::unordered_map<VoiceId, Voice> voices_;
    std::deque<PlayRecord> records_;
};

}  // namespace lw
