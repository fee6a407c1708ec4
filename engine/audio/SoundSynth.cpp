/*
 * Each layer method turns its start and length into a sample range with indexAt and adds its
 * samples to buf_, so layers may overlap and can be laid in any order of time. Noise comes from
 * the one shared noise_ generator, so adding, removing or reordering noisy layers changes the
 * samples of those that follow. saturate and finish rework the whole buffer instead, so they
 * belong after the layers, with finish last because it sets the level and fades the ends.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioClip.h"
#include "engine/core/DetMath.h"

namespace lw {

namespace {
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
}  // namespace

// buf_ is sized from rate_, so rate_ must stay declared before it in the class.
SoundSynth::SoundSynth(float seconds, int sampleRate, uint32_t seed)
    : rate_(sampleRate > 0 ? sampleRate : kDefaultRate), buf_(sampleCountFor(seconds, rate_)), noise_(seed) {}

// The fraction is dropped and a negative length gives 0: 0.5 s at 22050 is 11025 samples.
size_t SoundSynth::sampleCountFor(float seconds, int sampleRate) {
    const int rate = sampleRate > 0 ? sampleRate : kDefaultRate;
    return static_cast<size_t>(std::max(0.f, seconds) * static_cast<float>(rate));
}

// Clamped to the buffer's end, so a layer that runs past it is cut off and one that starts past it
// adds nothing.
size_t SoundSynth::indexAt(float seconds) const {
    if (seconds <= 0.f) return 0;
    return std::min(buf_.size(), static_cast<size_t>(seconds * static_cast<float>(rate_)));
}

void SoundSynth::Filter::set(int rate, float cutoff, float q) {
    // Staying below half the rate keeps the tangent finite and positive; at 22050 the cutoff stops
    // at 10804.5 Hz.
    float fc = std::clamp(cutoff, 10.f, 0.49f * static_cast<float>(rate));
    float g = DetMath::tan(std::numbers::pi_v<float> * fc / static_cast<float>(rate));
    k_ = 1.f / std::max(q, 0.05f);
    a1_ = 1.f / (1.f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// ic1_ and ic2_ carry the filter from sample to sample, so each sound needs its own Filter, run
// once per sample in order. The band output peaks at about q, so a narrower band is also louder.
SoundSynth::Filter::Out SoundSynth::Filter::run(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.f * v1 - ic1_;
    ic2_ = 2.f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

float SoundSynth::strike(float t, float attack, float decay) {
    if (t < 0.f) return 0.f;
    if (t < attack) return t / attack;
    return DetMath::exp(-(t - attack) / std::max(decay, 1e-4f));
}

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880.
float SoundSynth::midiHz(int note) { return 440.f * DetMath::pow(2.f, static_cast<float>(note - 69) / 12.f); }

void SoundSynth::click(float start, float freq, float decay, float gain) {
    size_t from = indexAt(start);
    // After eight decays the ring is down to about 0.0003; the extra 5 ms leaves room for the
    // noise tick when decay is very short.
    size_t to = indexAt(start + decay * 8.f + 0.005f);
    Filter f;
    f.set(rate_, freq, 6.f);
    float dt = 1.f / static_cast<float>(rate_);
    float phase = 0.f;
    for (size_t i = from; i < to; ++i) {
        float t = static_cast<float>(i - from) * dt;
        float tick = noise_.next() * strike(t, 0.0003f, 0.0015f);
        float ring = f.run(tick * 4.f).bp;
        phase += freq * 1.37f * dt;  // an inharmonic partial: metal, not a tone
        float ping = DetMath::sin(kTwoPi * phase) * strike(t, 0.0002f, decay * 0.6f) * 0.25f;
        buf_[i] += gain * (ring * strike(t, 0.0002f, decay) + ping + tick * 0.3f);
    }
}

void SoundSynth::thud(float start, float freq, float decay, float gain) {
    size_t from = indexAt(start);
    size_t to = indexAt(start + decay * 7.f + 0.01f);
    Filter f;
    f.set(rate_, freq * 4.f, 0.7f);
    float dt = 1.f / static_cast<float>(rate_);
    float phase = 0.f;
    for (size_t i = from; i < to; ++i) {
        float t = static_cast<float>(i - from) * dt;
        // Starts at 2.5 times freq and settles within a few hundredths of a second: a 60 Hz thud
        // begins at 150 Hz.
        float hz = freq * (1.f + 1.5f * DetMath::exp(-t / 0.012f));
        // Summed step by step because the pitch moves; multiplying the current pitch by t would
        // bend it wrongly.
        phase += hz * dt;
        float body = DetMath::sin(kTwoPi * phase) * strike(t, 0.001f, decay);
        float knock = f.run(noise_.next()).lp * strike(t, 0.0005f, decay * 0.4f);
        buf_[i] += gain * (body + knock * 0.8f);
    }
}

void SoundSynth::slide(float start, float duration, float freq, float gain) {
    size_t from = indexAt(start);
    size_t to = indexAt(start + duration);
    if (to <= from) return;
    Filter f;
    f.set(rate_, freq, 1.5f);
    float n = static_cast<float>(to - from);
    for (size_t i = from; i < to; ++i) {
        float u = static_cast<float>(i - from) / n;
        // Squared below, this half sine leaves and reaches zero smoothly, passing one half at a
        // quarter of the duration.
        float env = DetMath::sin(std::numbers::pi_v<float> * u);
        // Friction is uneven: a slow random flutter on top of the swell.
        float grain = 0.6f + 0.4f * std::fabs(noise_.next());
        buf_[i] += gain * f.run(noise_.next()).bp * env * env * grain * 2.f;
    }
}

void SoundSynth::voice(const Voice& v) {
    size_t from = indexAt(v.start);
    size_t to = indexAt(v.start + v.duration);
    if (to <= from) return;
    Filter f1, f2, f3, shimmer, hiss;
    f1.set(rate_, v.formant1, 5.f);
    f2.set(rate_, v.formant2, 6.f);
    f3.set(rate_, v.formant3, 8.f);
    shimmer.set(rate_, 30.f, 0.7f);
    // Above the third formant a throat gives little; without this the breath turns to hiss.
    hiss.set(rate_, v.formant3 * 1.4f, 0.7f);
    float dt = 1.f / static_cast<float>(rate_);
    float phase = 0.f, sub = 0.f;
    // The glide is by ratio, even to the ear: from 120 to 100 Hz it passes about 109.5 halfway.
    float ratio = v.f0To / std::max(v.f0From, 1.f);
    for (size_t i = from; i < to; ++i) {
        float t = static_cast<float>(i - from) * dt;
        float u = t / v.duration;
        float jitter = shimmer.run(noise_.next()).lp * 6.f;  // slow wander of the pitch
        float f0 = v.f0From * DetMath::pow(ratio, u) * (1.f + v.vibratoDepth * DetMath::sin(kTwoPi * v.vibratoHz * t) + 0.02f * jitter);
        phase += f0 * dt;
        // The sawtooth reads the phase directly, so it has to stay within 0..1.
        phase -= std::floor(phase);
        sub += 0.5f * f0 * dt;
        sub -= std::floor(sub);
        // A buzz rich in harmonics; the growl beats it against half its pitch.
        float src = 2.f * phase - 1.f;
        src = src - src * src * src * 0.3f;
        // At growl 1 the level swings between 1 and 0.2, once every two periods of the pitch.
        float growl = 1.f - v.growl * 0.8f * (0.5f + 0.5f * DetMath::sin(kTwoPi * sub));
        float x = src * growl + v.breath * noise_.next();
        float y = hiss.run(f1.run(x).bp + 0.7f * f2.run(x).bp + 0.35f * f3.run(x).bp).lp;
        // The lowest of the three wins, so a voice too short for its attack and release peaks
        // below 1: 0.1 s with the default times reaches only about 0.45.
        float env = std::min({1.f, t / std::max(v.attack, 1e-3f), (v.duration - t) / std::max(v.release, 1e-3f)});
        buf_[i] += v.gain * y * std::max(env, 0.f);
    }
}

void SoundSynth::note(float start, float duration, float freq, float gain, float attack, float release) {
    // One period of the tone (five harmonics falling as 1/h^2), read with interpolation: a
    // few lookups a sample instead of ten sines keeps the music cheap to make at start-up.
    constexpr size_t kTable = 2048;
    static const std::vector<float> table = [] {
        // The extra entry closes the period, so that interpolation can read i + 1 from the last
        // step.
        std::vector<float> t(kTable + 1);
        for (size_t i = 0; i <= kTable; ++i) {
            float x = kTwoPi * static_cast<float>(i) / static_cast<float>(kTable);
            float v = 0.f;
            for (int h = 1; h <= 5; ++h) v += DetMath::sin(x * static_cast<float>(h)) / static_cast<float>(h * h);
            t[i] = v;
        }
        return t;
    }();
    auto wave = [&](double phase) {
        float pos = static_cast<float>(phase) * static_cast<float>(kTable);
        // A phase just under 1 can round to 1 as a float, making pos 2048; i then stays at 2047
        // and f is 1, which reads the closing entry.
        size_t i = std::min(static_cast<size_t>(pos), kTable - 1);
        float f = pos - static_cast<float>(i);
        return table[i] + (table[i + 1] - table[i]) * f;
    };
    size_t from = indexAt(start);
    size_t to = indexAt(start + duration + release);
    float dt = 1.f / static_cast<float>(rate_);
    double pa = 0.0, pb = 0.0;
    // About where the sag ends when attack is short against duration, so the tail takes over
    // without a marked step.
    float tail = 0.75f;
    // The fall for one sample, multiplied in repeatedly in place of an exponential per sample. By
    // the end of the release the tail is near 0.04.
    const float fall = DetMath::exp(-dt / std::max(release * 0.35f, 1e-3f));
    for (size_t i = from; i < to; ++i) {
        float t = static_cast<float>(i - from) * dt;
        // A slightly detuned pair beats slowly, like an organ's chorus.
        pa += static_cast<double>(freq * 1.0012f * dt);
        // At 440 Hz the two are about 1.06 Hz apart, roughly one beat a second.
        pb += static_cast<double>(freq * 0.9988f * dt);
        pa -= std::floor(pa);
        pb -= std::floor(pb);
        float s = wave(pa) + wave(pb);
        // Rise, a slow sag while held, then a release tail.
        float env;
        if (t < attack) env = t / attack;
        else if (t < duration) env = 1.f - 0.25f * (t - attack) / duration;
        else env = (tail *= fall);
        buf_[i] += gain * 0.5f * s * env;
    }
}

void SoundSynth::saturate(float drive) {
    if (drive <= 0.f) return;
    // Keeps full scale at full scale while lifting what is below: with drive 2, 0.5 becomes about
    // 0.79.
    float norm = 1.f / DetMath::tanh(drive);
    for (float& s : buf_) s = DetMath::tanh(s * drive) * norm;
}

void SoundSynth::finish(float loudness, float ceiling) {
    AudioClip probe("", rate_, buf_);
    float level = probe.maxWindowRms(0.05f);
    float peak = probe.peak();
    // An empty or silent buffer has no level to scale from and is left as it is.
    if (level <= 0.f || peak <= 0.f) return;
    // The smaller scale wins, so a spiky sound may end up quieter than asked: level 0.1 and peak
    // 0.8, with loudness 0.2 and ceiling 0.95, scale by 1.19 and not by 2.
    float scale = std::min(loudness / level, ceiling / peak);
    for (float& s : buf_) s *= scale;
    size_t fadeIn = std::min(buf_.size(), static_cast<size_t>(0.001f * static_cast<float>(rate_)));
    size_t fadeOut = std::min(buf_.size(), static_cast<size_t>(0.02f * static_cast<float>(rate_)));
    for (size_t i = 0; i < fadeIn; ++i) buf_[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    // Counts back from the last sample, which becomes exactly 0. At 22050 this covers 441 samples,
    // against 22 for the fade in.
    for (size_t i = 0; i < fadeOut; ++i) buf_[buf_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
}

}  // namespace lw
