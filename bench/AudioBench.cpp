#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/audio/GameSounds.h"

// What the game's sounds cost at start-up: every clip made from nothing, as on a phone
// that has just launched the game.
static void BM_GenerateAllGameSounds(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        auto clips = lw::GameSounds::makeAll();
        samples = 0;
        for (auto& c : clips) samples += c->sampleCount();
        benchmark::DoNotOptimize(clips.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_GenerateAllGameSounds)->Unit(benchmark::kMillisecond);

// Each clip on its own, to see where start-up time goes.
[[maybe_unused]] static const bool registeredEachSound = [] {
    for (const std::string& name : lw::GameSounds::names())
        benchmark::RegisterBenchmark(("BM_GenerateOneSound/" + name).c_str(),
                                     [name](benchmark::State& state) {
                                         for (auto _ : state) benchmark::DoNotOptimize(lw::GameSounds::make(name));
                                     })
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// A frame of a busy fight: N positioned sources moving, each with a looping clip and two
// overlapping one-shots, the listener on a camera (headless: the recording backend).
static void BM_AudioFrameWithMovingSources(benchmark::State& state) {
    lw::World w;
    auto& audio = w.addService(std::make_unique<lw::AudioService>(w));
    (void)audio;
    std::vector<float> tone(22050 * 4);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
    auto clip = std::make_shared<lw::AudioClip>("Loop", 22050, tone);
    lw::SceneObject* eye = w.createObject("Eye");
    eye->setTag("MainCamera");
    std::vector<lw::SceneObject*> objs;
    for (int i = 0; i < state.range(0); ++i) {
        lw::SceneObject* o = w.createObject("Z");
        auto* s = o->addComponent<lw::AudioSource>();
        s->clip = clip.get();
        s->loop = true;
        s->spatialBlend = 1.f;
        s->play();
        s->playOneShot(clip.get());
        s->playOneShot(clip.get());
        objs.push_back(o);
    }
    float t = 0.f;
    for (auto _ : state) {
        t += 0.016f;
        for (size_t i = 0; i < objs.size(); ++i)
            objs[i]->transform().setPosition({std::sin(t + static_cast<float>(i)) * 10.f, 0.f, static_cast<float>(i)});
        w.step(1.f / 60.f);
    }
}
BENCHMARK(BM_AudioFrameWithMovingSources)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
