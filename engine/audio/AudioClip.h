#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace lw {

// A sound asset: mono PCM at a sample rate, kept as floats in -1..1. Clips are made by code
// (see the content generators) and live in the content library under their name for as
// long as the world does, so components hold plain pointers to them.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    // A clip whose samples are made the first time they are asked for, by `make`, which
    // gives `sampleCount` of them. Its name and length are known at once: a game starts,
    // and plays headless, without making a sound it does not hear.
    AudioClip(std::string name, int sampleRate, size_t sampleCount, std::function<std::vector<float>()> make);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    // Makes the samples first if they are not made yet (on the thread that asks: the
    // main thread, in a game).
    const std::vector<float>& samples() const;
    size_t sampleCount() const { return sampleCount_; }
    bool made() const { return !make_; }
    // Seconds.
    float length() const;

    // The same sound as signed 16-bit samples, for devices that take integer PCM.
    std::vector<int16_t> toPcm16() const;

    // Level measurements for balancing clips against each other (linear, 1 = full scale).
    float peak() const;
    float rms() const;
    // The loudest stretch of `window` seconds, as RMS: closer to how loud a short sound
    // feels than the peak of a single sample.
    float maxWindowRms(float window = 0.05f) const;

private:
    std::string name_;
    int sampleRate_;
    size_t sampleCount_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::vector<float> samples_;
};

// A clip field in content is the clip's name; null clears it.
template <>
struct FieldCodec<const AudioClip*> {
    static FieldWriter<const AudioClip*> compile(const nlohmann::json& j, CompileContext& ctx);
};

}  // namespace lw
