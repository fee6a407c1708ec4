#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <memory>
#include <nlohmann/json.hpp>

#include "bench/BoxLevelContent.h"
#include "bench/ZombieCrowd.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "game/player/Player.h"

namespace {

using nlohmann::json;

// What one frame of a level at its peak wave may send the phone's GPU.
constexpr int kMaxDrawCalls = 150;
constexpr long long kMaxTriangles = 300000;

// A zombie of ten parts, the way the game's templates compose them.
json zombie(int i) {
    float x = static_cast<float>(i % 10) * 1.6f - 8.f, z = static_cast<float>(i / 10) * 1.8f + 4.f;
    auto part = [](const char* mesh, json pos, json scale, json color) {
        return json{{"name", "Part"}, {"position", pos}, {"scale", scale},
                    {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}, {"color", color}}})}};
    };
    json skin = {0.45, 0.62, 0.42}, cloth = {0.35, 0.3, 0.25};
    return {{"name", "Zombie"}, {"position", {x, 0, z}}, {"children", json::array({
        part("capsule", {0, 1.15, 0}, {0.55, 0.38, 0.35}, cloth), part("sphere", {0, 1.75, 0}, {0.36, 0.4, 0.36}, skin),
        part("capsule", {-0.38, 1.25, 0.18}, {0.16, 0.32, 0.16}, skin), part("capsule", {0.38, 1.25, 0.18}, {0.16, 0.32, 0.16}, skin),
        part("capsule", {-0.15, 0.42, 0}, {0.2, 0.42, 0.2}, cloth), part("capsule", {0.15, 0.42, 0}, {0.2, 0.42, 0.2}, cloth),
        part("sphere", {-0.08, 1.8, 0.16}, {0.07, 0.07, 0.07}, {1, 0.2, 0.1}), part("sphere", {0.08, 1.8, 0.16}, {0.07, 0.07, 0.07}, {1, 0.2, 0.1}),
        part("box", {0, 1.45, 0.1}, {0.5, 0.12, 0.3}, cloth), part("box", {0, 0.05, 0.05}, {0.45, 0.1, 0.3}, {0.2, 0.2, 0.2})})}};
}

// A world with a 1280 x 720 window and every service, or null (and the benchmark skipped)
// when no window can be opened.
std::unique_ptr<lw::World> windowWorld(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for a window");
        return nullptr;
    }
    lw::WorldConfig cfg;
    cfg.headless = false;
    auto world = std::make_unique<lw::World>(cfg);
    try {
        world->addService(std::make_unique<lw::Window>(*world, "bench", 1280, 720));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    lw::ServiceRegistry::installAll(*world);
    return world;
}

// Frames of a level with 80 zombies in a window (needs a display; under Xvfb it measures
// Mesa's software rasteriser, so compare figures run against run, not against a phone).
void BM_Frame80Zombies(benchmark::State& state) {
    std::unique_ptr<lw::World> owned = windowWorld(state);
    if (!owned) return;
    lw::World& world = *owned;
    json objects = json::array({
        {{"name", "Cam"}, {"tag", "MainCamera"}, {"position", {0, 2.5, -6}}, {"rotation", {12, 0, 0}},
         {"components", json::array({{{"type", "Camera"}}})}},
        {{"name", "Sun"}, {"rotation", {50, -30, 0}}, {"components", json::array({{{"type", "Light"}, {"shadows", state.range(0) != 0}}})}},
        {{"name", "Floor"}, {"scale", {60, 1, 60}},
         {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "plane"}, {"texture", "checker"}}})}}});
    for (int i = 0; i < 80; ++i) objects.push_back(zombie(i));
    world.content().setSettings({{"buildList", {"Bench"}}});
    world.content().addSceneJson("Bench", {{"objects", objects}});
    world.content().compileAll();
    world.loadFirstScene(0);
    world.step(1.f / 60.f);
    const lw::Renderer* r = world.service<lw::Renderer>();
    for (auto _ : state) world.step(1.f / 60.f);
    if (r) {
        state.counters["drawCalls"] = r->stats().drawCalls;
        state.counters["instances"] = r->stats().instances;
    }
}
// Argument: sun shadows off (0) or on (1).
BENCHMARK(BM_Frame80Zombies)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Frames of the shipped main menu in a 1280 x 720 window.
void BM_FrameMainMenu(benchmark::State& state) {
    std::unique_ptr<lw::World> owned = windowWorld(state);
    if (!owned) return;
    lw::World& world = *owned;
    world.content().load(lw::bench::contentDir());
    world.loadFirstScene("MainMenu");
    world.step(1.f / 60.f);
    const lw::Renderer* r = world.service<lw::Renderer>();
    for (auto _ : state) world.step(1.f / 60.f);
    if (r) state.counters["drawCalls"] = r->stats().drawCalls;
}
BENCHMARK(BM_FrameMainMenu)->Unit(benchmark::kMillisecond);

// Frames of the shipped last level in a 1280 x 720 window with 80 zombies of the shipped
// template chasing the player round the level: its HUD, the player's view of the crowd, and
// everything the headless chase frame does. The player cannot die here, so the frames stay
// the level's and not the game-over screen's.
void BM_FrameLevel5With80Zombies(benchmark::State& state) {
    std::unique_ptr<lw::World> owned = windowWorld(state);
    if (!owned) return;
    lw::World& world = *owned;
    lw::bench::ZombieCrowd crowd(world, 80);
    if (!crowd.ok()) state.SkipWithError("not enough room on the mesh");
    if (auto* p = world.findFirst<lw::Player>()) p->HP = 1 << 30;
    for (int i = 0; i < 30; ++i) crowd.frame();  // under way
    const lw::Renderer* r = world.service<lw::Renderer>();
    for (auto _ : state) crowd.frame();
    if (r) {
        state.counters["drawCalls"] = r->stats().drawCalls;
        state.counters["instances"] = r->stats().instances;
        state.counters["triangles"] = static_cast<double>(r->stats().triangles);
        // The place's budget at its peak wave, whatever the machine: what the phone is sent.
        if (r->stats().drawCalls > kMaxDrawCalls || r->stats().triangles > kMaxTriangles)
            state.SkipWithError(("over budget: " + std::to_string(r->stats().drawCalls) + " draw calls, " +
                                 std::to_string(r->stats().triangles) + " triangles")
                                    .c_str());
    }
}
BENCHMARK(BM_FrameLevel5With80Zombies)->Unit(benchmark::kMillisecond);

// The last level as it is against the walled box with crates it was before the places were
// built (bench/baseline: that level and its zombie), 80 zombies in each, in the same run:
// frames of the box, then frames of the place, and the ratio of their times. On the
// software rasteriser a release build must stay within 1.5 times the box's frame.
void BM_FrameLevel5AgainstTheBoxLevel(benchmark::State& state) {
    namespace fs = std::filesystem;
    const lw::bench::BoxLevelContent boxLevel(true);
    const fs::path& box = boxLevel.folder();
    auto timeFrames = [&](const fs::path& content, int frames) -> double {
        std::unique_ptr<lw::World> owned = windowWorld(state);
        if (!owned) return -1.0;
        lw::bench::ZombieCrowd crowd(*owned, 80, content);
        if (!crowd.ok()) return -1.0;
        if (auto* p = owned->findFirst<lw::Player>()) p->HP = 1 << 30;
        for (int i = 0; i < 20; ++i) crowd.frame();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) crowd.frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
    };
    double boxMs = 0.0, placeMs = 0.0;
    for (auto _ : state) {
        boxMs = timeFrames(box, 40);
        placeMs = timeFrames(lw::bench::contentDir(), 40);
        if (boxMs <= 0.0 || placeMs <= 0.0) break;
    }
    if (boxMs <= 0.0 || placeMs <= 0.0) {
        state.SkipWithError("no window, or no room for the crowd");
        return;
    }
    state.counters["boxFrameMs"] = boxMs;
    state.counters["placeFrameMs"] = placeMs;
    state.counters["ratio"] = placeMs / boxMs;
#ifdef NDEBUG
    if (placeMs / boxMs > 1.5) state.SkipWithError(("the place's frame is " + std::to_string(placeMs / boxMs) + " times the box's").c_str());
#endif
}
BENCHMARK(BM_FrameLevel5AgainstTheBoxLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

// The renderer's own share of a frame, without a GPU: the shipped main menu's canvases painted
// as draw commands (layout, text layout, the commands), and the last level's meshes with N
// zombies gathered into batches.
struct CountingPainter : lw::Painter {
    size_t quads = 0, glyphCount = 0;
    void quad(const Quad&) override { ++quads; }
    void glyphs(const GlyphRun& r) override { glyphCount += r.glyphs.size(); }
};

void BM_UiPaintMainMenu(benchmark::State& state) {
    lw::World world;
    lw::ServiceRegistry::installAll(world);
    world.content().load(lw::bench::contentDir());
    world.loadFirstScene("MainMenu");
    world.step(1.f / 60.f);
    lw::UiSystem* ui = world.service<lw::UiSystem>();
    CountingPainter p;
    for (auto _ : state) ui->paint(p, 1.f);
    state.counters["quads"] = static_cast<double>(p.quads) / static_cast<double>(state.iterations());
    state.counters["glyphs"] = static_cast<double>(p.glyphCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiPaintMainMenu)->Unit(benchmark::kMicrosecond);

void BM_MeshBatchesLevel5(benchmark::State& state) {
    lw::World world;
    lw::ServiceRegistry::installAll(world);
    lw::bench::ZombieCrowd crowd(world, static_cast<int>(state.range(0)));
    if (!crowd.ok()) state.SkipWithError("not enough room on the mesh");
    crowd.frame();
    const lw::RenderScene* scene = lw::RenderScene::of(world);
    lw::MeshBatches batches, viewModel;
    for (auto _ : state) lw::MeshBatches::collect(*scene, batches, viewModel);
    state.counters["instances"] = batches.instanceCount();
}
BENCHMARK(BM_MeshBatchesLevel5)->Arg(80)->Arg(500)->Unit(benchmark::kMicrosecond);

// The HUD's cost without a GPU: laying out a canvas of 60 elements (a dozen panels of five)
// and hit-testing one finger, as the UI does for every pointer event; headless, so it runs
// anywhere.
void BM_UiLayoutAndHitTest(benchmark::State& state) {
    lw::World world;
    lw::ServiceRegistry::installAll(world);
    json panels = json::array();
    for (int i = 0; i < 12; ++i) {
        json kids = json::array();
        for (int k = 0; k < 4; ++k)
            kids.push_back({{"name", "Item" + std::to_string(k)},
                            {"components", json::array({{{"type", "RectElement"}, {"anchoredPosition", {k * 40 - 60, 0}}, {"sizeDelta", {32, 32}}},
                                                        {{"type", "Image"}, {"sprite", "circle"}}})}});
        panels.push_back({{"name", "Panel" + std::to_string(i)},
                          {"components", json::array({{{"type", "RectElement"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}},
                                                       {"anchoredPosition", {100 + (i % 4) * 400, 100 + (i / 4) * 300}}, {"sizeDelta", {360, 120}}},
                                                      {{"type", "Image"}, {"sprite", "rounded"}}, {{"type", "Button"}}})},
                          {"children", kids}});
    }
    world.content().setSettings({{"buildList", {"Hud"}}});
    world.content().addSceneJson("Hud", {{"objects", json::array({{{"name", "Canvas"}, {"components", json::array({{{"type", "Canvas"}}})}, {"children", panels}}})}});
    world.content().compileAll();
    world.loadFirstScene(0);
    world.step(1.f / 60.f);
    lw::UiSystem* ui = world.service<lw::UiSystem>();
    float x = 0.f;
    for (auto _ : state) {
        x = x > 1900.f ? 0.f : x + 7.f;
        benchmark::DoNotOptimize(ui->hitTest({x, 400.f}));
    }
}
BENCHMARK(BM_UiLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
