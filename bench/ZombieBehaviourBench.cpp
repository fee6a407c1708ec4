#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "game/zombies/ZombieSpawnController.h"

namespace {

std::filesystem::path levelContentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

}  // namespace

// A frame of the last level with N shipped zombies steered by their own behaviour states
// alone: half of them near the player (chasing and swinging), the rest far off (idling and
// patrolling). animation_us is the state machines with the behaviours' work in them.
static void BM_ZombieBehaviourStates(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    lw::World w;
    lw::ServiceRegistry::installAll(w);
    w.content().load(levelContentDir());
    w.loadFirstScene("Level05");
    if (auto* ctl = w.findFirst<lw::ZombieSpawnController>()) ctl->setEnabled(false);
    auto* nav = w.service<lw::NavMesh>();
    const lw::Template* zombie = w.content().findTemplate("Zombie");
    lw::SceneObject* player = w.findWithTag("Player");
    if (!player) {
        state.SkipWithError("the level has no player");
        return;
    }
    int placed = 0;
    for (int i = 0; placed < count && i < count * 8; ++i) {
        lw::Vec3 spot{-26.f + static_cast<float>(i % 27) * 2.f, 0.f, -26.f + static_cast<float>(i / 27 % 27) * 2.f};
        lw::Vec3 onMesh;
        if (!nav->samplePosition(spot, 1.f, onMesh)) continue;
        w.instantiate(*zombie, onMesh, lw::Quat::identity());
        ++placed;
    }
    if (placed < count) state.SkipWithError("not enough room on the mesh");
    float t = 0.f;
    auto frame = [&] {
        t += 1.f / 60.f;
        player->transform().setPosition({std::sin(t * 0.2f) * 10.f, 0.f, std::cos(t * 0.2f) * 10.f});
        w.step(1.f / 60.f);
    };
    for (int i = 0; i < 120; ++i) frame();  // out of idle, under way
    w.setProfiling(true);
    for (auto _ : state) frame();
    const double n = static_cast<double>(state.iterations());
    state.counters["zombies"] = placed;
    state.counters["animation_us"] = w.phaseSeconds(lw::FramePhase::Animation) / n * 1e6;
    state.counters["crowd_us"] = w.phaseSeconds(lw::FramePhase::Navigation) / n * 1e6;
}
BENCHMARK(BM_ZombieBehaviourStates)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
