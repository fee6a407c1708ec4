// libFuzzer target: a content folder (packed into one input, see FuzzFolder) read by the
// content loader, and when it loads, its first scene started and played for a few frames.
// A content mistake must end in a ContentError; anything else that escapes, and every
// sanitizer report, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/ContentError.h"
#include "engine/core/MemoryLogSink.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "fuzz/FuzzRegistrations.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lw::fuzz::registerFuzzBuild();
    static const lw::fuzz::FuzzFolder folder;
    // LW_FUZZ_SHOW=1 says what became of each input, for checking seeds by hand.
    static const bool show = std::getenv("LW_FUZZ_SHOW") != nullptr;
    folder.clear();
    folder.unpackContent(std::string_view(reinterpret_cast<const char*>(data), size));

    lw::WorldConfig cfg;
    cfg.headless = true;
    cfg.logSink = std::make_shared<lw::MemoryLogSink>();
    lw::World world(cfg);
    lw::ServiceRegistry::installAll(world);
    try {
        world.content().load(folder.path());
    } catch (const lw::ContentError& e) {
        if (show) std::fprintf(stderr, "content error: %s\n", e.what());
        return 0;
    }
    if (world.content().sceneCount() == 0 || !world.loadFirstScene(0)) return 0;
    for (int i = 0; i < 3; ++i) world.step(1.f / 60.f);
    if (show) std::fprintf(stderr, "loaded; %zu objects after 3 frames\n", world.objects().size());
    return 0;
}
