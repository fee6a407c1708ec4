#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/Level5.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/TextureArt.h"

namespace {

// What loading a level costs before its first frame: the content read and checked, every
// code-drawn texture drawn (the window draws each the first time a mesh shows it), and the
// last level's scene made with its navigation mesh built; beside it, the textures alone.
// A release build must load in under 300 ms.
void BM_LoadLevel5(benchmark::State& state) {
    double ms = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        lw::World w;
        lw::ServiceRegistry::installAll(w);
        w.content().load(lw::bench::contentDir());
        size_t texels = 0;
        for (const std::string& name : lw::TextureArt::names()) texels += lw::TextureArt::draw(name).size();
        benchmark::DoNotOptimize(texels);
        w.loadFirstScene("Level05");
        const auto* nav = w.service<lw::NavMesh>();
        if (!nav || !nav->hasMesh()) {
            state.SkipWithError("the level has no navigation mesh");
            return;
        }
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["loadMs"] = ms;
#ifdef NDEBUG
    if (ms > 300.0) state.SkipWithError(("the level took " + std::to_string(ms) + " ms to load").c_str());
#endif
}
BENCHMARK(BM_LoadLevel5)->Unit(benchmark::kMillisecond);

void BM_DrawEveryTexture(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& name : lw::TextureArt::names()) benchmark::DoNotOptimize(lw::TextureArt::draw(name));
    state.counters["textures"] = static_cast<double>(lw::TextureArt::names().size());
}
BENCHMARK(BM_DrawEveryTexture)->Unit(benchmark::kMillisecond);

}  // namespace
