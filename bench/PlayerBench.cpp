#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/controls/FieldkitInputs.h"
#include "kits/FirstPersonController.h"

namespace {

std::filesystem::path contentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

nlohmann::json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

// Level 1's static geometry (its "Level" tree: floor, walls, the kit's pieces) and a player object
// as the levels set it up for moving: capsule, player input on the shipped bindings, input
// state, controller, camera. Zombies, sounds and HUD are left out, so the frame is the
// player's alone.
std::unique_ptr<lw::World> playerWorld() {
    nlohmann::json level = readJson(contentDir() / "scenes/Scenes/Level01.json");
    nlohmann::json objects = nlohmann::json::array();
    for (auto o : level["objects"])
        if (o.value("name", "") == "Level") {
            // The place's sound listens for the level's win screen, which is not here.
            auto& parts = o["children"];
            for (auto it = parts.begin(); it != parts.end();)
                it = it->value("name", "") == "Soundscape" ? parts.erase(it) : it + 1;
            objects.push_back(o);
        }
    objects.push_back(
        {{"name", "Player"},
         {"tag", "Player"},
         {"position", {0, 0, -15}},
         {"components",
          {{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}, {"center", {0, 0.9, 0}}},
           {{"type", "PlayerInput"}, {"actions", readJson(contentDir() / "input/PlayerActions.json")}},
           {{"type", "FieldkitInputs"}},
           {{"type", "FirstPersonController"}, {"cameraTarget", "Player/Head/Main Camera"}}}},
         {"children",
          {{{"name", "Head"}, {"children", {{{"name", "Main Camera"}, {"position", {0, 1.7, 0}}}}}}}}});
    auto w = std::make_unique<lw::World>();
    lw::ServiceRegistry::installAll(*w);
    // The level is built of the kit's pieces: their templates, as the index lists them.
    std::ifstream index(contentDir() / "index.txt");
    for (std::string line; std::getline(index, line);) {
        const std::string kit = "templates/kit/";
        if (line.rfind(kit, 0) != 0) continue;
        const std::string name = line.substr(kit.size(), line.size() - kit.size() - 5);  // less ".json"
        w->content().addTemplateJson(name, readJson(contentDir() / line), line);
    }
    w->content().addSceneJson("Bench", {{"objects", objects}});
    w->content().setSettings({{"buildList", {"Bench"}}, {"controls", {{"lookSensitivity", 1.0}}}});
    w->content().compileAll();
    w->loadFirstScene(0);
    return w;
}

}  // namespace

// One frame of the player walking through level 1 on the keyboard and turning with the
// mouse: the player input reads the devices, the input state takes the actions, the
// controller turns the body and sweeps the capsule through the level (sprinting in turns,
// jumping now and then, meeting walls and crates on the way).
static void BM_PlayerFrame(benchmark::State& state) {
    auto w = playerWorld();
    lw::Input& in = lw::Input::of(*w);
    int frame = 0;
    w->addFrameStartHook([&] {
        ++frame;
        in.feedMouseMotion({static_cast<float>(8 + frame % 7), static_cast<float>(frame % 11 - 5)});
        if (frame % 60 == 1) in.feedKey(lw::KeyCode::LeftShift, (frame / 60) % 2 == 0);
        in.feedKey(lw::KeyCode::Space, frame % 90 == 0);
    });
    in.feedKey(lw::KeyCode::W, true);
    in.feedKey(lw::KeyCode::D, true);
    w->step(1.f / 60.f);
    for (auto _ : state) w->step(1.f / 60.f);
    // Still on the level's floor (not fallen out of it, where sweeps would be cheaper).
    if (auto* fpc = w->findFirst<lw::FirstPersonController>()) {
        state.counters["speed m/s"] = fpc->speed();
        state.counters["height m"] = fpc->transform().position().y;
    }
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

// The controller's own frame, with the input state fed directly: turning, easing the speed
// and the character controller's sweeps.
static void BM_FirstPersonControllerUpdate(benchmark::State& state) {
    auto w = playerWorld();
    w->step(1.f / 60.f);
    auto* fpc = w->findFirst<lw::FirstPersonController>();
    auto* input = w->findFirst<lw::FieldkitInputs>();
    if (!fpc || !input) {
        state.SkipWithError("no player in the level");
        return;
    }
    w->time().beginFrame(1.f / 60.f);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        input->move = {std::sin(static_cast<float>(frame) * 0.01f), 1.f};
        input->look = {1.5f, std::sin(static_cast<float>(frame) * 0.05f)};
        input->sprint = (frame / 120) % 2 == 0;
        input->jump = frame % 90 == 0;
        fpc->onUpdate();
    }
    state.counters["height m"] = fpc->transform().position().y;
}
BENCHMARK(BM_FirstPersonControllerUpdate)->Unit(benchmark::kMicrosecond);
