/*
 * Times three engine costs on their own: stepping objects whose components do nothing, resuming
 * waiting coroutines, and creating and destroying a templated object. Each benchmark builds its
 * world before the timed loop, so that setup stays out of the figure.
 */
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/Template.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace {

// A component whose per-frame hook does nothing: what the frame loop itself costs.
class Idle : public lw::Component {
public:
    int ticks = 0;
    void onUpdate() override { benchmark::DoNotOptimize(ticks); }
};

class Waiter : public lw::Component {
public:
    lw::Routine waitForever() {
        for (;;) co_await lw::NextFrame{};
    }
};

}  // namespace

LW_REGISTER_LOCAL_AS(Idle, BenchIdle) { t.field("ticks", &Idle::ticks); }

static void BM_FrameWith1000IdleComponents(benchmark::State& state) {
    lw::World w;
    for (int i = 0; i < 1000; ++i) w.createObject("o")->addComponent<Idle>();
    // One step before the timing, so that work done only in a component's first frame is not
    // measured.
    w.step(1.f / 60.f);
    for (auto _ : state) w.step(1.f / 60.f);
}
BENCHMARK(BM_FrameWith1000IdleComponents);

static void BM_Resume1000WaitingRoutines(benchmark::State& state) {
    lw::World w;
    for (int i = 0; i < 1000; ++i) {
        auto* c = w.createObject("o")->addComponent<Waiter>();
        c->startRoutine(c->waitForever());
    }
    // The routines wait for the next frame, so the clock moves on after each resume.
    for (auto _ : state) w.routines().resumeDue(), w.time().beginFrame(1.f / 60.f);
}
BENCHMARK(BM_Resume1000WaitingRoutines);

static void BM_CreateAndDestroy20ObjectTemplate(benchmark::State& state) {
    lw::World w;
    nlohmann::json children = nlohmann::json::array();
    // Nineteen children and the root make the 20 objects; each child carries one component.
    for (int i = 0; i < 19; ++i)
        children.push_back({{"name", "Part" + std::to_string(i)},
                            {"position", {0, i * 0.1, 0}},
                            {"components", {{{"type", "BenchIdle"}, {"ticks", i}}}}});
    w.content().addTemplateJson("Zombie", {{"name", "Zombie"}, {"tag", "Enemy"}, {"children", children}});
    w.content().compileAll();
    // Looked up once, after compiling, so the loop times neither the compilation nor the search by
    // name.
    const lw::Template* t = w.content().findTemplate("Zombie");
    for (auto _ : state) {
        lw::SceneObject* o = w.instantiate(*t, {1, 0, 2}, lw::Quat::identity());
        w.destroyImmediate(o);
        w.step(1.f / 60.f);  // frees what was destroyed
    }
}
BENCHMARK(BM_CreateAndDestroy20ObjectTemplate);
