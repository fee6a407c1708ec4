#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "game/zombies/ZombieSpawnController.h"

namespace {

std::filesystem::path contentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

}  // namespace

// A frame of the last level with N zombies of the shipped template all running at one
// target that circles the level: crowd update, physics step, animators and every
// component's upkeep. The counters give the share of the physics and navigation phases.
static void BM_ZombiesChasingOneTarget(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    lw::World w;
    lw::ServiceRegistry::installAll(w);
    w.content().load(contentDir());
    w.loadFirstScene("Level05");
    // The waves stay out of it: the zombies here are placed by the benchmark.
    if (auto* ctl = w.findFirst<lw::ZombieSpawnController>()) ctl->setEnabled(false);
    auto* nav = w.service<lw::NavMesh>();
    const lw::Template* zombie = w.content().findTemplate("Zombie");
    lw::SceneObject* target = w.findWithTag("Player");
    if (!target) {
        target = w.createObject("Target");
        target->setTag("Player");
    }
    std::vector<lw::NavAgent*> agents;
    std::vector<lw::Vec3> spawned;
    for (int i = 0; agents.size() < static_cast<size_t>(count) && i < count * 8; ++i) {
        lw::Vec3 spot{-26.f + static_cast<float>(i % 27) * 2.f, 0.f, -26.f + static_cast<float>(i / 27 % 27) * 2.f};
        lw::Vec3 onMesh;
        if (!nav->samplePosition(spot, 1.f, onMesh)) continue;
        lw::SceneObject* z = w.instantiate(*zombie, onMesh, lw::Quat::identity());
        if (auto* a = z->getComponent<lw::NavAgent>()) {
            agents.push_back(a);
            spawned.push_back(onMesh);
        }
    }
    if (static_cast<int>(agents.size()) < count) state.SkipWithError("not enough room on the mesh");
    float t = 0.f;
    auto frame = [&] {
        t += 1.f / 60.f;
        target->transform().setPosition({std::sin(t * 0.3f) * 18.f, 0.f, std::cos(t * 0.3f) * 18.f});
        for (auto* a : agents) a->setDestination(target->transform().position());
        w.step(1.f / 60.f);
    };
    for (int i = 0; i < 30; ++i) frame();  // under way
    // A zombie left standing (off the crowd, stuck) costs nothing and would flatter the
    // figure: every one must be walking before the timing starts.
    int standing = 0;
    for (size_t i = 0; i < agents.size(); ++i)
        if (lw::Vec3::distance(agents[i]->transform().position(), spawned[i]) < 0.2f) ++standing;
    if (standing > 0) state.SkipWithError((std::to_string(standing) + " zombies did not move").c_str());
    w.setProfiling(true);
    for (auto _ : state) frame();
    const double n = static_cast<double>(state.iterations());
    state.counters["zombies"] = static_cast<double>(agents.size());
    state.counters["physics_us"] = w.phaseSeconds(lw::FramePhase::Physics) / n * 1e6;
    state.counters["crowd_us"] = w.phaseSeconds(lw::FramePhase::Navigation) / n * 1e6;
    state.counters["animation_us"] = w.phaseSeconds(lw::FramePhase::Animation) / n * 1e6;
}
BENCHMARK(BM_ZombiesChasingOneTarget)->Arg(80)->Arg(500)->Unit(benchmark::kMicrosecond);
