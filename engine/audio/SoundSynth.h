#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lw {

class AudioClip;

// Building blocks for sounds made by code: noise, oscillators, a filter, envelopes and a few
// ready layers (a mechanical click, a thud, a friction slide, a voice), mixed into a buffer
// of mono samples. Everything is deterministic: the same calls give the same samples, on
// every run, with no state outside the object.
class SoundSynth {
public:
    explicit SoundSynth(float seconds, int sampleRate = kDefaultRate, uint32_t seed = 1);

    static constexpr int kDefaultRate = 22050;
    // The buffer length of a sound of `seconds` at `sampleRate`.
    static size_t sampleCountFor(float seconds, int sampleRate);

    int rate() const { return rate_; }
    std::vector<float>& samples() { return buf_; }
    size_t indexAt(float seconds) const;
    float seconds() const { return static_cast<float>(buf_.size()) / static_cast<float>(rate_); }

    // White noise in -1..1 from a small xorshift generator.
    class Noise {
    public:
        explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
        float next() {
            s_ ^= s_ << 13;
            s_ ^= s_ >> 17;
            s_ ^= s_ << 5;
            return static_cast<float>(static_cast<int32_t>(s_)) * (1.f / 2147483648.f);
        }

    private:
        uint32_t s_;
    };

    // A state-variable filter (trapezoidal form, stable while its cutoff moves), giving
    // low-, band- and high-pass at once.
    class Filter {
    public:
        struct Out {
            float lp, bp, hp;
        };
        void set(int rate, float cutoff, float q);
        Out run(float x);

    private:
        float k_ = 1.f, a1_ = 0.f, a2_ = 0.f, a3_ = 0.f;
        float ic1_ = 0.f, ic2_ = 0.f;
    };

    // Layers mixed into the buffer at `start` seconds. Gains are linear.
    // A struck piece of metal or plastic: a noise tick rung through a narrow band.
    void click(float start, float freq, float decay, float gain);
    // A dull knock: a sine falling in pitch with a short noise body.
    void thud(float start, float freq, float decay, float gain);
    // Friction: band-limited noise swelling and fading over `duration`.
    void slide(float start, float duration, float freq, float gain);
    // A throat: a buzzing source gliding from f0From to f0To through three formants, with
    // roughness (a growl below the pitch) and breath noise.
    struct Voice {
        float start = 0.f, duration = 1.f;
        float f0From = 120.f, f0To = 100.f;
        float formant1 = 600.f, formant2 = 1000.f, formant3 = 2500.f;
        float growl = 0.f;   // 0 clean .. 1 rasping
        float breath = 0.f;  // noise mixed into the source
        float vibratoHz = 5.f, vibratoDepth = 0.01f;
        float attack = 0.02f, release = 0.2f;
        float gain = 1.f;
    };
    void voice(const Voice& v);
    // A held note of a soft organ-like tone (a few harmonics, slightly detuned pair).
    void note(float start, float duration, float freq, float gain, float attack = 0.04f, float release = 0.3f);

    // Envelope helpers: a linear rise over `attack`, then an exponential fall with time
    // constant `decay`.
    static float strike(float t, float attack, float decay);
    static float midiHz(int note);

    // Scales the buffer so its loudest 50 ms sit at `loudness` (window RMS, linear), but no
    // sample above `ceiling`; fades the very ends so no clip starts or stops with a click.
    void finish(float loudness, float ceiling = 0.95f);
    // Gentle saturation, for weight on shots and blasts.
    void saturate(float drive);

    Noise& noise() { return noise_; }

private:
    int rate_;
    std::vector<float> buf_;
    Noise noise_;
};

}  // namespace lw
