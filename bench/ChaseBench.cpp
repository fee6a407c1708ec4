#include <benchmark/benchmark.h>

#include "bench/ZombieCrowd.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"

// A frame of the last level with N zombies of the shipped template all running at one
// target that circles the level: crowd update, physics step, animators and every
// component's upkeep. The counters give the share of the physics and navigation phases.
static void BM_ZombiesChasingOneTarget(benchmark::State& state) {
    lw::World w;
    lw::ServiceRegistry::installAll(w);
    lw::bench::ZombieCrowd crowd(w, static_cast<int>(state.range(0)));
    if (!crowd.ok()) state.SkipWithError("not enough room on the mesh");
    for (int i = 0; i < 30; ++i) crowd.frame();  // under way
    w.setProfiling(true);
    for (auto _ : state) crowd.frame();
    const double n = static_cast<double>(state.iterations());
    state.counters["zombies"] = static_cast<double>(crowd.size());
    state.counters["physics_us"] = w.phaseSeconds(lw::FramePhase::Physics) / n * 1e6;
    state.counters["crowd_us"] = w.phaseSeconds(lw::FramePhase::Navigation) / n * 1e6;
    state.counters["animation_us"] = w.phaseSeconds(lw::FramePhase::Animation) / n * 1e6;
}
BENCHMARK(BM_ZombiesChasingOneTarget)->Arg(80)->Arg(500)->Unit(benchmark::kMicrosecond);
