#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/PlayerInputService.h"

namespace {

std::filesystem::path contentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

// The player's object as the levels have it, as far as input goes: the player input with
// the shipped bindings and the input state it reports to.
lw::PlayerInput* makePlayer(lw::World& w) {
    w.addService(std::make_unique<lw::PlayerInputService>(w));
    std::ifstream f(contentDir() / "input" / "PlayerActions.json");
    nlohmann::json map = nlohmann::json::parse(f);
    w.content().setSettings({{"buildList", {"Bench"}}});
    w.content().addSceneJson("Bench", {{"objects", nlohmann::json::array({{{"name", "Player"},
        {"components", nlohmann::json::array({{{"type", "PlayerInput"}, {"actions", map}}, {{"type", "FieldkitInputs"}}})}}})}});
    w.content().compileAll();
    w.loadFirstScene(0);
    w.step(1.f / 60.f);
    return w.findAll<lw::PlayerInput>().front();
}

}  // namespace

// One frame's evaluation of every action when nothing is touched.
static void BM_PlayerInputIdleFrame(benchmark::State& state) {
    lw::World w;
    lw::PlayerInput* p = makePlayer(w);
    lw::Input& in = lw::Input::of(w);
    for (auto _ : state) {
        in.beginFrame();
        p->evaluate();
    }
}
BENCHMARK(BM_PlayerInputIdleFrame);

// A busy frame: the mouse moves every frame, keys go down and up, so look and move report.
static void BM_PlayerInputBusyFrame(benchmark::State& state) {
    lw::World w;
    lw::PlayerInput* p = makePlayer(w);
    lw::Input& in = lw::Input::of(w);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        in.feedMouseMotion({static_cast<float>(frame % 13) + 1.f, static_cast<float>(frame % 7)});
        in.feedKey(lw::KeyCode::W, frame % 20 < 10);
        in.feedKey(lw::KeyCode::D, frame % 6 < 3);
        in.feedKey(lw::KeyCode::Space, frame % 30 == 0);
        in.beginFrame();
        p->evaluate();
    }
}
BENCHMARK(BM_PlayerInputBusyFrame);
