/*
 * Holds mono samples that are either handed over whole or made on first request, and measures or
 * converts them. Whatever reads sample values goes through samples(), which runs the stored maker
 * once and keeps the result, while length() works from the promised count and so makes nothing.
 * The codec at the end turns a clip name in content into a plain pointer held by the content
 * library.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentLibrary.h"

namespace lw {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 1),
      sampleCount_(samples.size()),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, size_t sampleCount, std::function<std::vector<float>()> make)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 1),
      sampleCount_(sampleCount),
      make_(std::move(make)) {}

const std::vector<float>& AudioClip::samples() const {
    if (make_) {
        auto make = std::move(make_);
        // A moved-from std::function may still hold something, so it is emptied by hand; made()
        // and the test above rely on that.
        make_ = nullptr;
        samples_ = make();
        // The length was promised before the samples existed; it holds.
        samples_.resize(sampleCount_, 0.f);
    }
    return samples_;
}

float AudioClip::length() const { return static_cast<float>(sampleCount_) / static_cast<float>(sampleRate_); }

std::vector<int16_t> AudioClip::toPcm16() const {
    const std::vector<float>& samples = this->samples();
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = std::clamp(samples[i], -1.f, 1.f);
        // Scaling by 32767 keeps both ends in range: -1 gives -32767, 0.5 gives 16384.
        out[i] = static_cast<int16_t>(std::lround(s * 32767.f));
    }
    return out;
}

float AudioClip::peak() const {
    float p = 0.f;
    for (float s : samples()) p = std::max(p, std::fabs(s));
    return p;
}

float AudioClip::rms() const {
    const std::vector<float>& samples = this->samples();
    if (samples.empty()) return 0.f;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float AudioClip::maxWindowRms(float window) const {
    const std::vector<float>& samples = this->samples();
    // At least one sample, so the division at the end is never by zero.
    size_t n = std::max<size_t>(1, static_cast<size_t>(window * static_cast<float>(sampleRate_)));
    if (samples.size() <= n) return rms();
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        // Running sum of squares: with n = 3, sample 0 leaves at i = 3 and the sum covers samples
        // 1 to 3.
        if (i >= n) sum -= static_cast<double>(samples[i - n]) * samples[i - n];
        if (i + 1 >= n) best = std::max(best, sum);
    }
    return static_cast<float>(std::sqrt(std::max(0.0, best) / static_cast<double>(n)));
}

FieldWriter<const AudioClip*> FieldCodec<const AudioClip*>::compile(const nlohmann::json& j, CompileContext& ctx) {
    if (j.is_null()) return constantWriter<const AudioClip*>(nullptr);
    if (!j.is_string()) ctx.fail("expected a sound clip name, got " + j.dump());
    const std::string name = j.get<std::string>();
    const AudioClip* clip = ctx.library().asset<AudioClip>(name);
    if (!clip) ctx.fail("no sound clip named '" + name + "'");
    return constantWriter(clip);
}

}  // namespace lw
