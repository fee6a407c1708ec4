#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"

namespace {

// Found from this source file's path at build time, so the source tree must still be reachable
// there when the benchmark runs.
std::filesystem::path shippedContent() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

// A file that can't be opened gives empty text, on which parse throws.
nlohmann::json readShipped(const std::string& rel) {
    std::ifstream in(shippedContent() / rel);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

// Works in place down the whole subtree. Erasing a missing key does nothing, so nodes without
// components are fine.
void stripComponents(nlohmann::json& n) {
    n.erase("components");
    if (n.contains("children"))
        for (auto& c : n["children"]) stripComponents(c);
}

// The shipped zombie body (its parts only), graph (without behaviours) and clips, as one
// template instanced N times: every animator shares the graph and the clip library.
struct Horde {
    // Owns the objects that the animator pointers refer to; the pointers are valid only while this
    // world keeps those objects.
    lw::World w;
    std::vector<lw::Animator*> animators;

    explicit Horde(int count, const std::string& templ, const std::string& clips) {
        lw::ServiceRegistry::installAll(w);
        nlohmann::json graph = readShipped("animators/Zombie.json");
        for (auto& s : graph["states"]) s.erase("behaviours");
        nlohmann::json body = readShipped("templates/zombies/" + templ + ".json");
        nlohmann::json node = {{"name", "Body"},
                               {"components", nlohmann::json::array({{{"type", "Animator"}, {"controller", graph},
                                                                      {"clips", readShipped("clips/" + clips + ".json")}}})},
                               {"children", body["children"]}};
        for (auto& c : node["children"]) stripComponents(c);
        // The game's layer names, which the parts' layers are written in.
        w.content().setSettings({{"buildList", {"Bench"}}, {"layers", readShipped("settings.json")["layers"]}});
        w.content().addTemplateJson("Body", node);
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            objects.push_back({{"template", "Body"}, {"name", "Z" + std::to_string(i)}, {"position", {i % 10, 0, i / 10}}});
        w.content().addSceneJson("Bench", {{"objects", objects}});
        w.content().compileAll();
        w.loadFirstScene(0);
        animators = w.findAll<lw::Animator>();
    }
};

}  // namespace

// One frame of posing a horde: every animator steps and writes ~10 parts. A quarter of
// them change state every half second, so cross-fades are always going on somewhere.
static void BM_PoseHorde(benchmark::State& state) {
    Horde h(static_cast<int>(state.range(0)), "Zombie", "Zombie");
    const float dt = 1.f / 60.f;
    int frame = 0;
    for (auto _ : state) {
        if (frame % 30 == 0) {
            // Each half second takes the next of four groups, so an animator flips once every 120
            // frames. At frame 30 the start is 1, giving animators 1, 5, 9 and so on: 20 of 80.
            for (size_t i = static_cast<size_t>(frame / 30) % 4; i < h.animators.size(); i += 4) {
                lw::Animator* a = h.animators[i];
                const bool chasing = !a->getBool("isChasing");
                a->setBool("isChasing", chasing);
                a->setBool("isPatroling", !chasing);
                // Multiples of 8 occur only in the group starting at 0, so at most 10 of 80
                // animators attack.
                a->setBool("isAttacking", chasing && i % 8 == 0);
            }
        }
        for (lw::Animator* a : h.animators) a->evaluate(dt);
        ++frame;
        // Makes the compiler treat the written poses as observed, so the work isn't optimised
        // away.
        benchmark::ClobberMemory();
    }
    state.counters["animators"] = static_cast<double>(h.animators.size());
    state.counters["parts"] = static_cast<double>(h.animators.empty() ? 0 : h.animators[0]->clips->parts.size());
}
BENCHMARK(BM_PoseHorde)->Arg(80)->Unit(benchmark::kMicrosecond);

// The boss body: more parts (horns) and keyed stomps.
static void BM_PoseBosses(benchmark::State& state) {
    Horde h(static_cast<int>(state.range(0)), "BossZombie", "BossZombie");
    // Set once before timing, so unlike the horde no parameter changes are measured.
    for (lw::Animator* a : h.animators) a->setBool("isPatroling", true);
    for (auto _ : state) {
        for (lw::Animator* a : h.animators) a->evaluate(1.f / 60.f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PoseBosses)->Arg(8)->Unit(benchmark::kMicrosecond);
