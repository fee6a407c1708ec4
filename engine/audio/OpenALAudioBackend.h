#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace lw {

// The backend with a sound device, on OpenAL Soft. Each voice is one OpenAL source fed by
// the clip's buffer (uploaded once, on first use); the service works out panning and
// distance itself, so sources are placed relative to the listener with distance fall-off
// switched off here.
class OpenALAudioBackend : public AudioBackend {
public:
    // Null, with `why` filled in, when no device can be opened.
    static std::unique_ptr<OpenALAudioBackend> open(std::string& why);
    ~OpenALAudioBackend() override;

    VoiceId start(const VoiceRequest& request) override;
    void stop(VoiceId voice) override;
    bool playing(VoiceId voice) const override;
    void setMix(VoiceId voice, const VoiceMix& mix) override;
    void endFrame() override;
    bool audible() const override { return true; }
    void setPaused(bool paused) override;
    // The listener's gain, which scales every source.
    void setMasterGain(float gain) override;

    // The device's name, for the log.
    std::string deviceName() const;
    // Voices sounding now.
    size_t voiceCount() const;

    // At most this many voices at once: a phone's mixer should not be asked for hundreds.
    // When all are taken, a finished voice gives way first, then the oldest one that does
    // not loop.
    static constexpr size_t kMaxVoices = 64;

private:
    OpenALAudioBackend();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lw
