#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/BoxLevelContent.h"
#include "bench/PlainChase.h"
#include "bench/ZombieCrowd.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"

namespace {

// The plain chase builds the boxes a level file holds itself and does not follow templates, so
// it cannot see the kit pieces the shipped last level is built from (it would chase in an
// empty yard): both sides of a comparison run on the last level's walled box with crates
// (bench/baseline), the same walls, the same mesh, the same zombie template.
std::filesystem::path plainLevel() { return lw::bench::BoxLevelContent::baselineLevel(); }

// Half a second under way. A zombie left standing (off the crowd, stuck) costs nothing and
// would flatter the figure: every one must have walked, if only a few centimetres in a
// crush, before the timing starts.
template <class Chase>
bool underWay(Chase& chase, bool ready, benchmark::State& state) {
    if (!ready) {
        state.SkipWithError("not enough room on the mesh");
        return false;
    }
    for (int i = 0; i < 30; ++i) chase.frame();
    if (chase.leastWalked() < 0.05f) {
        state.SkipWithError("a zombie did not move");
        return false;
    }
    return true;
}

lw::World& withServices(lw::World& w) {
    lw::ServiceRegistry::installAll(w);
    return w;
}

// The game's chase in a world of its own.
struct GameChase {
    lw::World world;
    lw::bench::ZombieCrowd crowd;
    GameChase(int zombies, bool avoidanceDetail) : crowd(withServices(world), zombies, avoidanceDetail) {}
    GameChase(int zombies, bool avoidanceDetail, const std::filesystem::path& content)
        : crowd(withServices(world), zombies, content, avoidanceDetail) {}
    void frame() { crowd.frame(); }
    float leastWalked() const { return crowd.leastWalked(); }
};

}  // namespace

// A frame of the last level with N zombies of the shipped template all running at one
// target that circles the level, every zombie with full avoidance: crowd update, physics
// step, animators and every component's upkeep. The counters give the share of the physics
// and navigation phases.
static void BM_ZombiesChasingOneTarget(benchmark::State& state) {
    GameChase chase(static_cast<int>(state.range(0)), false);
    if (!underWay(chase, chase.crowd.ok(), state)) return;
    lw::World& w = chase.world;
    w.setProfiling(true);
    for (auto _ : state) chase.frame();
    const double n = static_cast<double>(state.iterations());
    state.counters["zombies"] = static_cast<double>(chase.crowd.size());
    state.counters["physics_us"] = w.phaseSeconds(lw::FramePhase::Physics) / n * 1e6;
    state.counters["crowd_us"] = w.phaseSeconds(lw::FramePhase::Navigation) / n * 1e6;
    state.counters["animation_us"] = w.phaseSeconds(lw::FramePhase::Animation) / n * 1e6;
}
BENCHMARK(BM_ZombiesChasingOneTarget)->Arg(80)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same chase on Bullet and DetourCrowd alone, with the game's settings: the floor the
// game's frame is measured against.
static void BM_PlainLibrariesChasingOneTarget(benchmark::State& state) {
    PlainChase chase(plainLevel(), {static_cast<int>(state.range(0)), true});
    if (!chase.error().empty()) {
        state.SkipWithError(chase.error().c_str());
        return;
    }
    if (!underWay(chase, true, state)) return;
    double crowd = chase.crowdSeconds(), physics = chase.physicsSeconds();
    for (auto _ : state) chase.frame();
    const double n = static_cast<double>(state.iterations());
    state.counters["zombies"] = chase.zombies();
    state.counters["physics_us"] = (chase.physicsSeconds() - physics) / n * 1e6;
    state.counters["crowd_us"] = (chase.crowdSeconds() - crowd) / n * 1e6;
}
BENCHMARK(BM_PlainLibrariesChasingOneTarget)->Arg(80)->Arg(500)->Unit(benchmark::kMicrosecond);

namespace {

// This thread's processor time in seconds: what a frame cost, without the time the thread
// waited for a core on a busy machine.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The two side by side, a frame of each in turn, so a busy machine slows both alike: the
// ratio is the game's frame over the plain libraries' frame (with full avoidance).
void chaseAgainstPlainLibraries(benchmark::State& state, bool avoidanceDetail) {
    const int zombies = static_cast<int>(state.range(0));
    const lw::bench::BoxLevelContent box(false);
    GameChase game(zombies, avoidanceDetail, box.folder());
    PlainChase plain(box.levelFile(), {zombies, true});
    if (!plain.error().empty()) {
        state.SkipWithError(plain.error().c_str());
        return;
    }
    if (!underWay(game, game.crowd.ok(), state) || !underWay(plain, true, state)) return;
    game.world.setProfiling(true);
    const double plainCrowd = plain.crowdSeconds(), plainPhysics = plain.physicsSeconds();
    double gameSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state) {
        double a = cpuSeconds();
        game.frame();
        double b = cpuSeconds();
        plain.frame();
        double c = cpuSeconds();
        gameSeconds += b - a;
        plainSeconds += c - b;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["zombies"] = static_cast<double>(game.crowd.size());
    state.counters["project_us"] = gameSeconds / n * 1e6;
    state.counters["plain_us"] = plainSeconds / n * 1e6;
    state.counters["ratio"] = plainSeconds > 0.0 ? gameSeconds / plainSeconds : 0.0;
    // The crowd and physics on their own, each against the same work in the plain program.
    state.counters["crowd_ratio"] = game.world.phaseSeconds(lw::FramePhase::Navigation) /
                                    std::max(plain.crowdSeconds() - plainCrowd, 1e-9);
    state.counters["physics_ratio"] = game.world.phaseSeconds(lw::FramePhase::Physics) /
                                      std::max(plain.physicsSeconds() - plainPhysics, 1e-9);
    if (avoidanceDetail) {
        state.counters["full"] = game.crowd.atAvoidanceLevel(0);
        state.counters["coarse"] = game.crowd.atAvoidanceLevel(1);
        state.counters["none"] = game.crowd.atAvoidanceLevel(2);
    }
}

}  // namespace

// Both with full avoidance for every zombie.
static void BM_ChaseAgainstPlainLibraries(benchmark::State& state) { chaseAgainstPlainLibraries(state, false); }
BENCHMARK(BM_ChaseAgainstPlainLibraries)->Arg(80)->Arg(500)->Unit(benchmark::kMicrosecond);

// The game as it plays, with avoidance by distance from the player, against the plain
// libraries with full avoidance.
static void BM_ChaseWithAvoidanceDetailAgainstPlainLibraries(benchmark::State& state) {
    chaseAgainstPlainLibraries(state, true);
}
BENCHMARK(BM_ChaseWithAvoidanceDetailAgainstPlainLibraries)->Arg(80)->Arg(500)->Unit(benchmark::kMicrosecond);
