// libFuzzer target: an input script, read by the script parser and, when it is accepted,
// played on a small menu (a canvas with a button, an object with operations) for up to
// kMaxFrames frames. A bad line must end in InputScript::Error, at read time or for a line
// that cannot be carried out; anything else that escapes, and every sanitizer report, is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/InputScript.h"
#include "fuzz/FuzzRegistrations.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"

namespace {

constexpr int64_t kMaxFrames = 240;

const nlohmann::json& menuScene() {
    static const nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [
                {"type": "RectElement", "sizeDelta": [300, 80]}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "Probe", "component": "FuzzProbe", "operation": "Poke"}]}]},
            {"name": "Locked", "components": [
                {"type": "RectElement", "anchoredPosition": [0, -200], "sizeDelta": [300, 80]}, {"type": "Image"},
                {"type": "Button", "interactable": false}]}]},
        {"name": "Probe", "components": [{"type": "FuzzProbe"}]}]})");
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lw::fuzz::registerFuzzBuild();
    // LW_FUZZ_SHOW=1 says what became of each input, for checking seeds by hand.
    static const bool show = std::getenv("LW_FUZZ_SHOW") != nullptr;
    std::optional<lw::InputScript> script;
    try {
        script = lw::InputScript::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const lw::InputScript::Error& e) {
        if (show) std::fprintf(stderr, "refused: %s\n", e.what());
        return 0;
    }
    lw::WorldConfig cfg;
    cfg.headless = true;
    cfg.logSink = std::make_shared<lw::MemoryLogSink>();
    lw::World world(cfg);
    lw::ServiceRegistry::installAll(world);
    world.content().addSceneJson("Menu", menuScene());
    world.content().setSettings({{"buildList", {"Menu"}}});
    world.content().compileAll();
    world.loadFirstScene(0);
    world.addFrameStartHook([&] {
        try {
            script->apply(world);
        } catch (const lw::InputScript::Error& e) {
            if (show) std::fprintf(stderr, "stopped: %s\n", e.what());
            world.requestQuit();
        }
    });
    for (int64_t f = 0; f < kMaxFrames && !world.quitRequested(); ++f) world.step(1.f / 60.f);
    if (show) std::fprintf(stderr, "played %lld frames\n", static_cast<long long>(world.time().frameCount()));
    return 0;
}
