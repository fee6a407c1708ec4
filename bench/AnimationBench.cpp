#include <benchmark/benchmark.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieSpawnController.h"

namespace {

// The shipped content, beside this source.
std::filesystem::path contentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

// The zombie graph's shape without behaviours: what stepping the state machines costs.
nlohmann::json benchGraph() {
    return nlohmann::json::parse(R"({
      "parameters": {"isPatroling": "bool", "isChasing": "bool", "isAttacking": "bool",
                     "DAMAGE": "trigger", "DIE1": "trigger", "DIE2": "trigger"},
      "anyState": [{"to": "Die1", "conditions": ["DIE1"]}, {"to": "Die2", "conditions": ["DIE2"]},
                   {"to": "Hurt", "conditions": ["DAMAGE"], "canTransitionToSelf": true}],
      "states": [
        {"name": "Idle", "transitions": [{"to": "Chase", "conditions": ["isChasing"]}, {"to": "Patrol", "conditions": ["isPatroling"]}]},
        {"name": "Patrol", "transitions": [{"to": "Chase", "conditions": ["isChasing"]}, {"to": "Idle", "conditions": ["!isPatroling"]}]},
        {"name": "Chase", "transitions": [{"to": "Attack", "conditions": ["isAttacking"]}, {"to": "Idle", "conditions": ["!isChasing"]}]},
        {"name": "Attack", "transitions": [{"to": "Chase", "conditions": ["!isAttacking"]}]},
        {"name": "Hurt", "length": 0.6, "transitions": [{"to": "Idle", "exitTime": 1}]},
        {"name": "Die1", "final": true}, {"name": "Die2", "final": true}
      ]})");
}

}  // namespace

// One animation phase over N animators that keep changing state.
static void BM_AnimatorsStep(benchmark::State& state) {
    lw::World w;
    lw::ServiceRegistry::installAll(w);
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < state.range(0); ++i)
        objects.push_back({{"name", "Z" + std::to_string(i)},
                           {"components", nlohmann::json::array({{{"type", "Animator"}, {"controller", benchGraph()}}})}});
    w.content().setSettings({{"buildList", {"Bench"}}});
    w.content().addSceneJson("Bench", {{"objects", objects}});
    w.content().compileAll();
    w.loadFirstScene(0);
    auto animators = w.findAll<lw::Animator>();
    w.step(1.f / 60.f);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < animators.size(); ++i) {
            animators[i]->setBool("isChasing", ((frame + static_cast<int>(i)) / 7) % 2 == 0);
            if ((frame + static_cast<int>(i)) % 97 == 0) animators[i]->setTrigger("DAMAGE");
        }
        w.step(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsStep)->Arg(100)->Arg(1000);

// A whole frame of the last level's biggest wave: 80 zombies with their animators,
// agents and colliders, the controller's upkeep, physics and navigation included.
static void BM_FrameOfLevel5FinalWave(benchmark::State& state) {
    lw::World w;
    lw::ServiceRegistry::installAll(w);
    w.content().load(contentDir());
    w.loadFirstScene("Level05");
    auto* ctl = w.findFirst<lw::ZombieSpawnController>();
    // Clear four waves, then let the fifth come out in full.
    for (int guard = 0; guard < 60 * 400 && !(ctl->currentWave == 5 && static_cast<int>(ctl->currentZombiesAlive.size()) >= 80); ++guard) {
        w.step(1.f / 60.f);
        // Each wave is shot once all of it is out, the way a player meets it.
        const int out = static_cast<int>(ctl->currentZombiesAlive.size());
        const int due = ctl->currentZombiePerWave + (ctl->currentWave == ctl->bossSpawnWave ? ctl->bossCount : 0);
        if (ctl->currentWave < 5 && out >= due)
            for (auto& e : std::vector<lw::Ref<lw::Enemy>>(ctl->currentZombiesAlive))
                if (e && !e->isDead) e->TakeDamage(1000);
    }
    if (ctl->currentZombiesAlive.size() < 80) state.SkipWithError("the fifth wave did not come out");
    for (auto _ : state) w.step(1.f / 60.f);
    state.counters["zombies"] = static_cast<double>(w.findAll<lw::Enemy>().size());
    // Seconds of play per second of computing: how much faster than real time it runs.
    state.counters["times_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOfLevel5FinalWave)->Unit(benchmark::kMicrosecond);
