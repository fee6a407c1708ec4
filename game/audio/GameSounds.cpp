#include "game/audio/GameSounds.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "engine/core/DetMath.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"

// Right after the audio service: the clips must be assets before any content names them.
// Nothing on the first screen makes a sound, so none is made before it: with a device to
// play on, the audio service makes them one a frame from then on (a clip played before its
// turn is made when it is played); headless, only a clip somebody reads is ever made.
LW_REGISTER_SERVICE(GameSounds, 510, [](lw::World& w) {
    const auto& clips = lw::GameSounds::install(w.content());
    if (auto* audio = w.service<lw::AudioService>())
        for (const auto& clip : clips) audio->makeSoon(clip);
});

namespace lw {

namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// Loudness targets (loudest 50 ms, as window RMS in dB below full scale). Shots and the
// blast lead, voices sit under them, handling noises and the click under those, so a
// reload never drowns a zombie and the music does not fight the last shots.
float db(float decibels) { return DetMath::pow(10.f, decibels / 20.f); }

uint32_t seedOf(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a: a fixed seed per clip name
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// A gunshot in four layers: the supersonic crack, the muzzle blast body, the low thump the
// shooter feels, and the room answering. The models differ in every one of them.
struct ShotRecipe {
    float crackDecay, crackLow, crackHigh;
    float bodyDecay, bodyCutoff;
    float thumpHz, thumpDecay, thumpGain;
    float tailDecay, tailHz, tailGain;
    float ringHz, ringGain;  // a metallic ring of the action, 0 for none
    float drive;
    float loudness;
};

void shot(SoundSynth& s, const ShotRecipe& r) {
    auto& b = s.samples();
    SoundSynth::Filter crackHp, crackLp, bodyLp, tailBp;
    crackHp.set(s.rate(), r.crackLow, 0.7f);
    crackLp.set(s.rate(), r.crackHigh, 0.7f);
    bodyLp.set(s.rate(), r.bodyCutoff, 0.9f);
    tailBp.set(s.rate(), r.tailHz, 0.6f);
    float dt = 1.f / static_cast<float>(s.rate());
    float phase = 0.f, ring = 0.f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) * dt;
        float n = s.noise().next();
        float crack = crackLp.run(crackHp.run(n).hp).lp * SoundSynth::strike(t, 0.0004f, r.crackDecay);
        float body = bodyLp.run(n).lp * SoundSynth::strike(t, 0.001f, r.bodyDecay);
        float hz = r.thumpHz * (1.f + 2.f * DetMath::exp(-t / 0.015f));
        phase += hz * dt;
        float thump = DetMath::sin(kTwoPi * phase) * SoundSynth::strike(t, 0.0015f, r.thumpDecay);
        float tail = tailBp.run(n).bp * SoundSynth::strike(t - 0.012f, 0.02f, r.tailDecay);
        ring += r.ringHz * dt;
        float metal = r.ringGain * DetMath::sin(kTwoPi * ring) * SoundSynth::strike(t - 0.01f, 0.001f, 0.035f);
        b[i] = 1.3f * crack + body + r.thumpGain * thump + r.tailGain * tail + metal;
    }
    s.saturate(r.drive);
    s.finish(db(r.loudness));
}

// A reload is a little play of handling noises: magazine out, magazine in, the action
// worked. Times in seconds from the start.
struct Handling {
    enum Kind { Click, Thud, Slide } kind;
    float at, freq, amount, gain;  // amount: decay for clicks and thuds, length for slides
};

// Handling noises are all transient: their peaks are held to half of full scale so that a
// click never stands out above a shot.
constexpr float kHandlingCeiling = 0.5f;

void handling(SoundSynth& s, const std::vector<Handling>& steps, float loudness) {
    for (const Handling& h : steps) {
        switch (h.kind) {
            case Handling::Click: s.click(h.at, h.freq, h.amount, h.gain); break;
            case Handling::Thud: s.thud(h.at, h.freq, h.amount, h.gain); break;
            case Handling::Slide: s.slide(h.at, h.amount, h.freq, h.gain); break;
        }
    }
    // Rounding off the sharpest ticks lets the body of each knock come up to be heard.
    s.finish(1.f, 1.f);
    s.saturate(2.5f);
    s.finish(db(loudness), kHandlingCeiling);
}

using H = Handling;

void voices(SoundSynth& s, const std::vector<SoundSynth::Voice>& parts, const std::vector<Handling>& extras,
            float loudness) {
    for (auto& v : parts) s.voice(v);
    for (const Handling& h : extras) {
        if (h.kind == Handling::Thud) s.thud(h.at, h.freq, h.amount, h.gain);
        else if (h.kind == Handling::Click) s.click(h.at, h.freq, h.amount, h.gain);
        else s.slide(h.at, h.amount, h.freq, h.gain);
    }
    s.finish(db(loudness));
}

SoundSynth::Voice voice(float start, float duration, float f0From, float f0To, float f1, float f2, float f3,
                        float growl, float breath, float attack, float release, float gain = 1.f) {
    SoundSynth::Voice v;
    v.start = start;
    v.duration = duration;
    v.f0From = f0From;
    v.f0To = f0To;
    v.formant1 = f1;
    v.formant2 = f2;
    v.formant3 = f3;
    v.growl = growl;
    v.breath = breath;
    v.attack = attack;
    v.release = release;
    v.gain = gain;
    return v;
}

void grenadeThrow(SoundSynth& s) {
    s.click(0.003f, 3400.f, 0.05f, 0.25f);  // the pin's ring coming free
    s.click(0.02f, 5100.f, 0.04f, 0.15f);
    // The arm's whoosh: air noise whose band rises and falls with the swing.
    auto& b = s.samples();
    SoundSynth::Filter f;
    size_t from = s.indexAt(0.12f), to = s.indexAt(0.66f);
    for (size_t i = from; i < to; ++i) {
        float u = static_cast<float>(i - from) / static_cast<float>(to - from);
        if ((i - from) % 16 == 0) f.set(s.rate(), 350.f + 1500.f * DetMath::sin(std::numbers::pi_v<float> * u), 1.2f);
        float env = DetMath::pow(DetMath::sin(std::numbers::pi_v<float> * u), 2.f);
        b[i] += f.run(s.noise().next()).bp * env * 1.6f;
    }
    s.finish(db(-18.f));
}

void explosion(SoundSynth& s, const std::string& name) {
    auto& b = s.samples();
    SoundSynth::Filter crackHp, boom, rumble, debris;
    crackHp.set(s.rate(), 600.f, 0.7f);
    rumble.set(s.rate(), 260.f, 0.8f);
    debris.set(s.rate(), 2200.f, 2.f);
    float dt = 1.f / static_cast<float>(s.rate());
    float phase = 0.f;
    SoundSynth::Noise sparks(seedOf(name + "/debris"));
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) * dt;
        // The blast closes down from bright to dark as it spreads.
        if (i % 16 == 0) boom.set(s.rate(), 200.f + 2800.f * DetMath::exp(-t / 0.25f), 0.8f);
        float n = s.noise().next();
        float crack = crackHp.run(n).hp * SoundSynth::strike(t, 0.0005f, 0.02f);
        float body = boom.run(n).lp * SoundSynth::strike(t, 0.004f, 0.45f);
        float rum = rumble.run(n).lp * SoundSynth::strike(t, 0.05f, 0.9f);
        phase += (32.f + 40.f * DetMath::exp(-t / 0.12f)) * dt;
        float sub = DetMath::sin(kTwoPi * phase) * SoundSynth::strike(t, 0.003f, 0.35f);
        // Falling bits: sparse ticks, thinning out over the first second and a half.
        float density = 0.004f * DetMath::exp(-t / 0.6f) * (t > 0.15f ? 1.f : 0.f);
        float tick = std::fabs(sparks.next()) < density ? sparks.next() * 6.f : 0.f;
        float grit = debris.run(tick).bp;
        b[i] = 0.7f * crack + 1.6f * body + 1.2f * rum + 1.1f * sub + 0.5f * grit;
    }
    s.saturate(1.6f);
    s.finish(db(-8.f));
}

// A short lament in A minor: E D C B over Am F E, resolving on A over Am.
void gameOverMusic(SoundSynth& s) {
    const float beat = 0.6f;
    struct N {
        float at, len;
        int midi;
        float gain;
    };
    const N melody[] = {{0.f, beat, 76, 0.5f}, {beat, beat, 74, 0.5f}, {2 * beat, beat, 72, 0.5f},
                        {3 * beat, beat, 71, 0.5f}, {4 * beat, 2.2f, 69, 0.55f}};
    const N chords[] = {{0.f, 2 * beat, 57, 0.22f}, {0.f, 2 * beat, 60, 0.2f}, {0.f, 2 * beat, 64, 0.2f},
                        {2 * beat, beat, 53, 0.22f}, {2 * beat, beat, 57, 0.2f}, {2 * beat, beat, 60, 0.2f},
                        {3 * beat, beat, 52, 0.22f}, {3 * beat, beat, 56, 0.2f}, {3 * beat, beat, 59, 0.2f},
                        {4 * beat, 2.2f, 57, 0.22f}, {4 * beat, 2.2f, 60, 0.2f}, {4 * beat, 2.2f, 64, 0.2f}};
    const N bass[] = {{0.f, 2 * beat, 45, 0.35f}, {2 * beat, beat, 41, 0.35f}, {3 * beat, beat, 40, 0.35f},
                      {4 * beat, 2.2f, 33, 0.4f}};
    for (auto& n : melody) s.note(n.at, n.len, SoundSynth::midiHz(n.midi), n.gain, 0.05f, 0.4f);
    for (auto& n : chords) s.note(n.at, n.len, SoundSynth::midiHz(n.midi), n.gain, 0.12f, 0.6f);
    for (auto& n : bass) s.note(n.at, n.len, SoundSynth::midiHz(n.midi), n.gain, 0.08f, 0.6f);
    s.finish(db(-16.f));
}

// The menus' loop: Am F C G under a slow tune, soft enough to talk over; it ends where it
// began, so the loop's seam falls on the return to A minor.
void menuMusic(SoundSynth& s) {
    const float bar = 2.4f;
    const int roots[] = {57, 53, 48, 55};
    const int thirds[] = {60, 57, 52, 59};
    const int fifths[] = {64, 60, 55, 62};
    for (int i = 0; i < 4; ++i) {
        const float at = static_cast<float>(i) * bar;
        s.note(at, bar, SoundSynth::midiHz(roots[i] - 12), 0.3f, 0.3f, 0.5f);
        s.note(at, bar, SoundSynth::midiHz(roots[i]), 0.16f, 0.4f, 0.6f);
        s.note(at, bar, SoundSynth::midiHz(thirds[i]), 0.14f, 0.4f, 0.6f);
        s.note(at, bar, SoundSynth::midiHz(fifths[i]), 0.14f, 0.4f, 0.6f);
    }
    const int tune[] = {76, 72, 74, 71, 72, 69, 71, 67};
    for (int i = 0; i < 8; ++i)
        s.note(static_cast<float>(i) * bar / 2.f + 0.1f, bar / 2.f - 0.2f, SoundSynth::midiHz(tune[i]), 0.22f, 0.08f, 0.5f);
    s.finish(db(-20.f));
}

// The level is won: a rising major arpeggio onto a held chord.
void winSting(SoundSynth& s) {
    const int notes[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) s.note(0.12f * static_cast<float>(i), 0.5f, SoundSynth::midiHz(notes[i]), 0.4f, 0.01f, 0.3f);
    for (int n : {48, 60, 64, 67, 72, 76}) s.note(0.5f, 1.6f, SoundSynth::midiHz(n), 0.2f, 0.05f, 0.9f);
    s.thud(0.5f, 60.f, 0.25f, 0.5f);
    s.finish(db(-14.f));
}

// A place's air, for a loop: wind in a band that swells and falls, and what the place adds to
// it (crickets, a lamp's hum, metal creaking, a far siren, groans in the fog). The parts keep
// time with the loop so it does not jump at the seam.
struct Ambience {
    float windHz, windGain;
    float cricketGain;   // chirps high up
    float humHz, humGain;  // mains hum of lights
    float creakGain;     // slow metal creaks
    float sirenGain;     // a siren far off
    float moanGain;      // distant groans
};

void ambience(SoundSynth& s, const Ambience& a) {
    auto& b = s.samples();
    SoundSynth::Filter wind, chirp;
    wind.set(s.rate(), a.windHz, 0.8f);
    chirp.set(s.rate(), 4300.f, 6.f);
    const float dt = 1.f / static_cast<float>(s.rate()), len = s.seconds();
    float hum = 0.f, siren = 0.f;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) * dt;
        const float n = s.noise().next();
        // Whole cycles in the loop: the swell, the chirping, the siren all meet at the seam.
        const float swell = 0.6f + 0.4f * DetMath::sin(kTwoPi * 2.f * t / len);
        float v = a.windGain * swell * wind.run(n).bp;
        const float pulse = DetMath::sin(kTwoPi * 24.f * t / len * 4.f);
        const float chirping = pulse > 0.6f && DetMath::sin(kTwoPi * 3.f * t / len) > 0.f ? 1.f : 0.f;
        v += a.cricketGain * chirping * chirp.run(n).bp;
        hum += a.humHz * dt;
        v += a.humGain * (DetMath::sin(kTwoPi * hum) + 0.4f * DetMath::sin(2.f * kTwoPi * hum));
        const float wail = 700.f + 180.f * DetMath::sin(kTwoPi * 3.f * t / len);
        siren += wail * dt;
        v += a.sirenGain * DetMath::sin(kTwoPi * siren) * (0.5f + 0.5f * DetMath::sin(kTwoPi * t / len));
        b[i] = v;
    }
    if (a.creakGain > 0.f)
        for (float at : {0.15f, 0.55f}) s.slide(at * len, 0.9f, 320.f, a.creakGain);
    if (a.moanGain > 0.f) {
        s.voice({0.2f * len, 1.8f, 95.f, 70.f, 500.f, 850.f, 2300.f, 0.5f, 0.4f, 5.f, 0.01f, 0.4f, 0.8f, a.moanGain});
        s.voice({0.65f * len, 1.5f, 110.f, 80.f, 520.f, 900.f, 2400.f, 0.6f, 0.4f, 5.f, 0.01f, 0.4f, 0.8f, a.moanGain});
    }
    s.finish(db(-26.f));
}

// A sound: its name, its length in seconds, and what fills a buffer of that length (the
// name seeds the noise, so each clip has its own).
struct Recipe {
    std::string name;
    float seconds;
    std::function<void(SoundSynth&, const std::string&)> fill;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        // Rifle: heavy and mid-low with a long room tail.
        {"AK47Shot", 0.55f, [](SoundSynth& s, const std::string&) {
             shot(s, {0.012f, 1500.f, 8000.f, 0.06f, 2400.f, 85.f, 0.08f, 0.9f, 0.18f, 900.f, 0.5f,
                  0.f, 0.f, 1.4f, -10.f});
         }},
        // Sub-machine gun: short, light and bright.
        {"MP5Shot", 0.32f, [](SoundSynth& s, const std::string&) {
             shot(s, {0.006f, 2600.f, 9500.f, 0.028f, 4200.f, 170.f, 0.03f, 0.35f, 0.08f, 1800.f,
                  0.35f, 2900.f, 0.08f, 1.1f, -12.f});
         }},
        // Carbine: crisp, between the two, with the ring of its action.
        {"M416Shot", 0.45f, [](SoundSynth& s, const std::string&) {
             shot(s, {0.009f, 2000.f, 9000.f, 0.045f, 3400.f, 115.f, 0.05f, 0.6f, 0.13f, 1300.f,
                  0.45f, 2200.f, 0.18f, 1.3f, -10.5f});
         }},
        // Shotgun: a deep boom and a long tail.
        {"SHOTGUNShot", 1.1f, [](SoundSynth& s, const std::string&) {
             shot(s, {0.02f, 800.f, 6000.f, 0.14f, 1500.f, 62.f, 0.18f, 1.3f, 0.45f, 600.f, 0.7f, 0.f,
                  0.f, 1.8f, -8.f});
         }},
        {"AK47Reload", 2.2f, [](SoundSynth& s, const std::string&) {
             handling(s, {{H::Click, 0.10f, 1800.f, 0.02f, 0.6f}, {H::Slide, 0.14f, 1200.f, 0.18f, 0.5f},
                      {H::Slide, 0.88f, 1000.f, 0.15f, 0.5f}, {H::Thud, 1.04f, 180.f, 0.05f, 0.7f},
                      {H::Click, 1.04f, 1400.f, 0.03f, 1.f}, {H::Click, 1.52f, 2200.f, 0.02f, 0.7f},
                      {H::Slide, 1.54f, 2500.f, 0.12f, 0.4f}, {H::Click, 1.72f, 1600.f, 0.03f, 1.f},
                      {H::Thud, 1.72f, 220.f, 0.04f, 0.5f}},
                      -18.f);
         }},
        {"MP5Reload", 1.9f, [](SoundSynth& s, const std::string&) {
             handling(s, {{H::Click, 0.08f, 2600.f, 0.015f, 0.7f}, {H::Slide, 0.1f, 2800.f, 0.1f, 0.4f},
                      {H::Click, 0.24f, 3000.f, 0.012f, 0.6f}, {H::Click, 0.5f, 2000.f, 0.02f, 0.6f},
                      {H::Slide, 0.52f, 1400.f, 0.14f, 0.45f}, {H::Thud, 1.0f, 250.f, 0.04f, 0.6f},
                      {H::Click, 1.0f, 1700.f, 0.025f, 0.9f}, {H::Click, 1.5f, 1500.f, 0.035f, 1.f},
                      {H::Thud, 1.5f, 200.f, 0.05f, 0.7f}, {H::Slide, 1.46f, 2200.f, 0.06f, 0.3f}},
                      -18.f);
         }},
        {"M416Reload", 2.0f, [](SoundSynth& s, const std::string&) {
             handling(s, {{H::Click, 0.1f, 2400.f, 0.015f, 0.6f}, {H::Slide, 0.14f, 1300.f, 0.16f, 0.5f},
                      {H::Thud, 0.9f, 200.f, 0.045f, 0.7f}, {H::Click, 0.9f, 1900.f, 0.03f, 0.9f},
                      {H::Click, 1.18f, 1500.f, 0.015f, 0.4f}, {H::Click, 1.5f, 2800.f, 0.02f, 0.7f},
                      {H::Slide, 1.5f, 3000.f, 0.1f, 0.35f}, {H::Click, 1.66f, 2000.f, 0.03f, 1.f},
                      {H::Thud, 1.66f, 260.f, 0.04f, 0.5f}},
                      -18.f);
         }},
        // Three shells pushed in, then the pump worked back and forth.
        {"SHOTGUNReload", 2.4f, [](SoundSynth& s, const std::string&) {
             std::vector<Handling> steps;
             for (float at : {0.2f, 0.68f, 1.16f}) {
                 steps.push_back({H::Slide, at, 1500.f, 0.08f, 0.4f});
                 steps.push_back({H::Click, at + 0.07f, 1300.f, 0.025f, 0.8f});
                 steps.push_back({H::Thud, at + 0.07f, 300.f, 0.03f, 0.4f});
             }
             steps.push_back({H::Slide, 1.72f, 900.f, 0.12f, 0.6f});
             steps.push_back({H::Click, 1.84f, 1100.f, 0.035f, 0.9f});
             steps.push_back({H::Thud, 1.84f, 180.f, 0.05f, 0.6f});
             steps.push_back({H::Slide, 1.95f, 1000.f, 0.1f, 0.6f});
             steps.push_back({H::Click, 2.05f, 1300.f, 0.04f, 1.f});
             steps.push_back({H::Thud, 2.05f, 200.f, 0.05f, 0.6f});
             handling(s, steps, -17.f);
         }},
        // A dry hammer falling on nothing.
        {"EmptyMagazine", 0.15f, [](SoundSynth& s, const std::string&) {
             handling(s, {{H::Click, 0.003f, 3200.f, 0.006f, 1.f}, {H::Click, 0.015f, 1800.f, 0.008f, 0.4f}},
                      -21.f);
         }},
        {"GrenadeThrow", 0.7f, [](SoundSynth& s, const std::string&) { grenadeThrow(s); }},
        {"GrenadeExplosion", 2.4f, explosion},
        // Shuffling feet and a low moan under them.
        {"ZombieWalking", 2.4f, [](SoundSynth& s, const std::string&) {
             std::vector<Handling> steps;
             for (float at : {0.1f, 0.72f, 1.3f, 1.92f}) {
                 steps.push_back({H::Thud, at, 85.f, 0.05f, 0.8f});
                 steps.push_back({H::Slide, at + 0.03f, 700.f, 0.18f, 0.35f});
             }
             voices(s, {voice(0.3f, 1.8f, 82.f, 70.f, 480.f, 850.f, 2300.f, 0.4f, 0.35f, 0.4f, 0.6f, 0.5f)},
                    steps, -20.f);
         }},
        // A roar rising as it catches sight of the player.
        {"ZombieChase", 1.6f, [](SoundSynth& s, const std::string&) {
             voices(s, {voice(0.f, 1.55f, 100.f, 145.f, 650.f, 1100.f, 2600.f, 0.8f, 0.35f, 0.08f, 0.45f)},
                    {}, -13.f);
         }},
        // A snarl and the snap of the bite.
        {"ZombieAttack", 0.8f, [](SoundSynth& s, const std::string&) {
             voices(s, {voice(0.f, 0.75f, 155.f, 110.f, 750.f, 1250.f, 2700.f, 1.f, 0.7f, 0.02f, 0.25f)},
                    {{H::Thud, 0.36f, 150.f, 0.03f, 0.6f}, {H::Click, 0.36f, 900.f, 0.02f, 0.5f}}, -12.f);
         }},
        {"ZombieHurt", 0.5f, [](SoundSynth& s, const std::string&) {
             voices(s, {voice(0.f, 0.45f, 135.f, 90.f, 600.f, 1000.f, 2500.f, 0.5f, 0.3f, 0.01f, 0.2f)},
                    {}, -14.f);
         }},
        // A long falling groan, then the body hits the ground.
        {"ZombieDeath", 2.0f, [](SoundSynth& s, const std::string&) {
             voices(s, {voice(0.f, 1.6f, 115.f, 55.f, 550.f, 900.f, 2400.f, 0.7f, 0.6f, 0.05f, 0.8f)},
                    {{H::Thud, 1.68f, 70.f, 0.12f, 0.9f}, {H::Slide, 1.7f, 400.f, 0.2f, 0.4f}}, -14.f);
         }},
        // "Uh": a short human grunt on the impact.
        {"PlayerHurt", 0.4f, [](SoundSynth& s, const std::string&) {
             voices(s, {voice(0.01f, 0.34f, 190.f, 150.f, 700.f, 1200.f, 2600.f, 0.1f, 0.2f, 0.01f, 0.15f)},
                    {{H::Thud, 0.003f, 120.f, 0.04f, 0.5f}}, -13.f);
         }},
        {"PlayerDie", 1.6f, [](SoundSynth& s, const std::string&) {
             voices(s, {voice(0.f, 1.3f, 200.f, 110.f, 750.f, 1150.f, 2500.f, 0.2f, 0.3f, 0.03f, 0.6f)},
                    {{H::Thud, 1.35f, 80.f, 0.1f, 0.8f}}, -13.f);
         }},
        {"GameOverMusic", 5.6f, [](SoundSynth& s, const std::string&) { gameOverMusic(s); }},
        {"MenuMusic", 9.6f, [](SoundSynth& s, const std::string&) { menuMusic(s); }},
        {"WinSting", 2.4f, [](SoundSynth& s, const std::string&) { winSting(s); }},
        // A button pressed: a short bright tick.
        {"ButtonClick", 0.09f, [](SoundSynth& s, const std::string&) {
             handling(s, {{H::Click, 0.004f, 2400.f, 0.008f, 0.8f}, {H::Thud, 0.004f, 400.f, 0.01f, 0.3f}}, -22.f);
         }},
        // A locked level: two knocks on a wooden door.
        {"LockedKnock", 0.45f, [](SoundSynth& s, const std::string&) {
             handling(s, {{H::Thud, 0.01f, 170.f, 0.035f, 0.9f}, {H::Click, 0.01f, 900.f, 0.01f, 0.4f},
                          {H::Thud, 0.2f, 160.f, 0.04f, 0.9f}, {H::Click, 0.2f, 850.f, 0.01f, 0.4f}},
                      -20.f);
         }},
        // One of the player's steps: a heel on hard ground and the grit under it.
        {"Footstep", 0.22f, [](SoundSynth& s, const std::string&) {
             handling(s, {{H::Thud, 0.005f, 95.f, 0.03f, 0.9f}, {H::Slide, 0.01f, 1800.f, 0.08f, 0.35f}}, -24.f);
         }},
        // Each place's air, looped by its level.
        {"AmbienceStreet", 8.f, [](SoundSynth& s, const std::string&) { ambience(s, {500.f, 1.f, 0.25f, 0.f, 0.f, 0.f, 0.f, 0.f}); }},
        {"AmbienceYard", 8.f, [](SoundSynth& s, const std::string&) { ambience(s, {380.f, 1.f, 0.f, 0.f, 0.f, 0.5f, 0.f, 0.f}); }},
        {"AmbienceNight", 8.f, [](SoundSynth& s, const std::string&) { ambience(s, {300.f, 0.6f, 0.35f, 100.f, 0.05f, 0.f, 0.f, 0.f}); }},
        {"AmbienceCourtyard", 8.f, [](SoundSynth& s, const std::string&) { ambience(s, {650.f, 0.8f, 0.f, 0.f, 0.f, 0.f, 0.04f, 0.f}); }},
        {"AmbienceFog", 8.f, [](SoundSynth& s, const std::string&) { ambience(s, {220.f, 1.2f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.5f}); }},
        // Cloth and a light click as the gun comes up to the eye.
        {"AimIn", 0.3f, [](SoundSynth& s, const std::string&) {
             handling(s, {{H::Slide, 0.005f, 2000.f, 0.15f, 0.6f}, {H::Click, 0.12f, 2600.f, 0.012f, 0.5f}},
                      -22.f);
         }},
    };
    return all;
}

std::vector<float> synthesize(const Recipe& r) {
    SoundSynth s(r.seconds, SoundSynth::kDefaultRate, seedOf(r.name));
    r.fill(s, r.name);
    return std::move(s.samples());
}

}  // namespace

const std::vector<std::string>& GameSounds::names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const Recipe& r : recipes()) out.push_back(r.name);
        return out;
    }();
    return list;
}

std::shared_ptr<AudioClip> GameSounds::make(const std::string& name) {
    for (const Recipe& r : recipes())
        if (r.name == name) return std::make_shared<AudioClip>(r.name, SoundSynth::kDefaultRate, synthesize(r));
    return nullptr;
}

std::vector<std::shared_ptr<AudioClip>> GameSounds::makeAll() {
    std::vector<std::shared_ptr<AudioClip>> out;
    for (const Recipe& r : recipes())
        out.push_back(std::make_shared<AudioClip>(r.name, SoundSynth::kDefaultRate, synthesize(r)));
    return out;
}

const std::vector<std::shared_ptr<AudioClip>>& GameSounds::install(ContentLibrary& library) {
    static const std::vector<std::shared_ptr<AudioClip>> clips = [] {
        std::vector<std::shared_ptr<AudioClip>> out;
        for (const Recipe& r : recipes())
            out.push_back(std::make_shared<AudioClip>(r.name, SoundSynth::kDefaultRate,
                                                      SoundSynth::sampleCountFor(r.seconds, SoundSynth::kDefaultRate),
                                                      [&r] { return synthesize(r); }));
        return out;
    }();
    for (auto& clip : clips) library.addAsset<AudioClip>(clip->name(), clip);
    return clips;
}

}  // namespace lw
