// lw_frameshots: plays content in a window at a fixed frame step, so the screenshots an input
// script takes come out the same on every run and two builds can be compared pixel by pixel
// (the game's own window runs on the real clock, so its pictures of a moving level differ).
//
//   lw_frameshots [--content DIR] [--scene NAME] [--prefs FILE] [--seed N] [--dt S] --input FILE
//   lw_frameshots --compare DIR_A DIR_B     every PNG of A against the one of that name in B
//
// Compare prints one line per picture and exits with 1 when any pixel differs or a picture is
// missing.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>


#include "app/InputScript.h"
#include "engine/core/ConsoleLogSink.h"
#include "engine/core/ContentError.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "tests/support/Picture.h"

namespace fs = std::filesystem;

namespace {

int compare(const fs::path& a, const fs::path& b) {
    std::vector<fs::path> names;
    for (auto& e : fs::directory_iterator(a))
        if (e.path().extension() == ".png") names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        std::cerr << "lw_frameshots: no pictures in " << a << "\n";
        return 2;
    }
    int bad = 0;
    for (auto& n : names) {
        lw::test::Picture x = lw::test::Picture::load((a / n).string()), y = lw::test::Picture::load((b / n).string());
        if (x.px.empty() || y.px.empty()) {
            std::cout << n.string() << ": missing or unreadable\n";
            ++bad;
            continue;
        }
        if (x.w != y.w || x.h != y.h) {
            std::cout << n.string() << ": " << x.w << "x" << x.h << " against " << y.w << "x" << y.h << "\n";
            ++bad;
            continue;
        }
        long differing = 0;
        int worst = 0;
        for (size_t i = 0; i < x.px.size(); i += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(x.px[i + k]) - int(y.px[i + k])));
            if (d) ++differing;
            worst = std::max(worst, d);
        }
        std::cout << n.string() << ": " << x.w << "x" << x.h << ", " << differing << " pixels differ"
                  << (differing ? " (by up to " + std::to_string(worst) + ")" : std::string()) << "\n";
        if (differing) ++bad;
    }
    return bad ? 1 : 0;
}

int usage() {
    std::cerr << "usage: lw_frameshots [--content DIR] [--scene NAME] [--prefs FILE] [--seed N] [--dt S] --input FILE\n"
                 "       lw_frameshots --compare DIR_A DIR_B\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--compare") return compare(args[1], args[2]);
    std::string content = (fs::path(__FILE__).parent_path().parent_path().parent_path() / "content").string();
    std::string scene, prefs, input;
    uint32_t seed = 5489u;
    float dt = 1.f / 60.f;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i + 1 >= args.size()) return usage();
        const std::string& a = args[i];
        const std::string& v = args[++i];
        if (a == "--content") content = v;
        else if (a == "--scene") scene = v;
        else if (a == "--prefs") prefs = v;
        else if (a == "--input") input = v;
        else if (a == "--seed") seed = static_cast<uint32_t>(std::stoul(v));
        else if (a == "--dt") dt = std::stof(v);
        else return usage();
    }
    if (input.empty()) return usage();

    lw::WorldConfig cfg;
    cfg.prefsPath = prefs;
    cfg.seed = seed;
    cfg.headless = false;
    cfg.logSink = std::make_shared<lw::ConsoleLogSink>(stdout);
    lw::World world(cfg);
    try {
        world.addService(std::make_unique<lw::Window>(world, "Last Wave", 1280, 720));
    } catch (const std::exception& e) {
        std::cerr << "lw_frameshots: " << e.what() << "\n";
        return 1;
    }
    lw::ServiceRegistry::installAll(world);
    try {
        world.content().load(content);
    } catch (const lw::ContentError& e) {
        std::cerr << "lw_frameshots: content error: " << e.what() << "\n";
        return 2;
    }
    lw::InputScript script;
    try {
        script = lw::InputScript::load(input);
    } catch (const lw::InputScript::Error& e) {
        std::cerr << "lw_frameshots: " << e.what() << "\n";
        return 2;
    }
    if (scene.empty() ? !world.loadFirstScene(0) : !world.loadFirstScene(scene)) {
        std::cerr << "lw_frameshots: no scene '" << scene << "'\n";
        return 2;
    }
    std::string failed;
    world.addFrameStartHook([&] {
        if (!failed.empty()) return;
        try {
            script.apply(world);
        } catch (const lw::InputScript::Error& e) {
            failed = e.what();
            world.requestQuit();
        }
    });
    while (!world.quitRequested()) world.step(dt);
    if (!failed.empty()) {
        std::cerr << "lw_frameshots: " << failed << "\n";
        return 2;
    }
    return 0;
}
