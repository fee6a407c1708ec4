#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieLook.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/Picture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::test::Picture;
using lw::test::TempDir;
using lw::test::TestWorld;

namespace {

// The shipped level 5 with its first waves out, on a seed.
struct Wave {
    TestWorld w;
    explicit Wave(uint32_t seed) : w("", seed) {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(w->loadFirstScene("Scenes/Level05"));
        w.step(200, 1.f / 30.f);
    }
    // What each zombie of the wave wears, in spawn order.
    std::vector<std::string> looks() {
        std::vector<std::string> out;
        for (auto& e : w->findFirst<lw::ZombieSpawnController>()->currentZombiesAlive) {
            if (!e) continue;
            std::string s;
            for (auto* m : e->object().getComponentsInChildren<lw::MeshRenderer>())
                s += std::to_string(static_cast<int>(m->color.r * 100)) + "," +
                     std::to_string(static_cast<int>(m->object().transform().localScale().x * 100)) + ";";
            out.push_back(s);
        }
        return out;
    }
};

}  // namespace

// A crowd is dressed differently zombie by zombie, and the same seed dresses it the same way.
TEST(ZombieLook, ASeedDressesTheWaveTheSameWayAndTheWaveIsMixed) {
    Wave a(7), b(7), c(8);
    const auto la = a.looks(), lb = b.looks(), lc = c.looks();
    ASSERT_GE(la.size(), 5u);
    EXPECT_EQ(la, lb);
    EXPECT_NE(la, lc);
    EXPECT_GE(std::set<std::string>(la.begin(), la.end()).size(), 4u) << "five zombies, at least four looks";
    // Each look is one of the template's: one head shown of the three.
    for (auto& e : a.w->findFirst<lw::ZombieSpawnController>()->currentZombiesAlive) {
        if (!e) continue;
        int heads = 0;
        for (const char* h : {"Bald", "Hair", "Cap"}) heads += e->object().find(h)->activeSelf() ? 1 : 0;
        EXPECT_EQ(heads, 1);
    }
}

TEST(ZombieLook, TheVariantSpreadsOverSpawnSpots) {
    std::set<uint32_t> seen;
    for (int i = 0; i < 50; ++i) seen.insert(lw::ZombieLook::variantFor(5489u, 0.02f * static_cast<float>(i), 0.f, 16.f) % 45u);
    EXPECT_GE(seen.size(), 25u);
    EXPECT_EQ(lw::ZombieLook::variantFor(1u, 1.f, 0.f, 2.f), lw::ZombieLook::variantFor(1u, 1.f, 0.f, 2.f));
    EXPECT_NE(lw::ZombieLook::variantFor(1u, 1.f, 0.f, 2.f), lw::ZombieLook::variantFor(2u, 1.f, 0.f, 2.f));
}

namespace {

// Where the player starts and where the level's spawn is, from the shipped file.
std::pair<lw::Vec3, lw::Vec3> startAndSpawn(const json& scene) {
    lw::Vec3 start, spawn;
    for (auto& o : scene["objects"]) {
        auto p = o.value("position", json::array({0, 0, 0}));
        lw::Vec3 v{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        if (o["name"] == "Player") start = v;
        if (o["name"] == "ZombieSpawner") spawn = v;
    }
    return {start, spawn};
}

// A copy of the content with every level's spawner moved: 30 m from the start toward the
// level's spawn, or out of sight behind the player; one zombie a wave.
std::string contentWithSpawners(const TempDir& dir, bool inView) {
    namespace fs = std::filesystem;
    const std::string root = dir.file(inView ? "seen" : "unseen");
    fs::copy(LW_CONTENT_DIR, root, fs::copy_options::recursive);
    for (int level = 1; level <= 5; ++level) {
        const std::string file = root + "/scenes/Scenes/Level0" + std::to_string(level) + ".json";
        json s = json::parse(lw::test::readFile(file));
        auto [start, spawn] = startAndSpawn(s);
        lw::Vec3 toward = spawn - start;
        toward.y = 0;
        const lw::Vec3 at = inView ? start + toward.normalized() * 30.f : start + lw::Vec3{0, 0, -4};
        for (auto& o : s["objects"])
            if (o["name"] == "ZombieSpawner") {
                o["position"] = {at.x, at.y, at.z};
                o["components"][0]["initialZombiePerWave"] = 1;
            }
        lw::test::writeFile(file, s.dump());
    }
    return root;
}

}  // namespace

// Seen from the start, a zombie 30 m off toward the spawn stands out from what is behind it
// in every level: the same frames are taken with and without it, and the pixels it changes
// must be many (it is not hidden) and changed by much (it is not lost in the background).
TEST(ZombieLook, AZombieAtThirtyMetresStandsOutInEveryLevel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    TempDir dir;
    // One run walks the five levels through the level manager, a picture in each.
    std::string script;
    for (int level = 1; level <= 5; ++level) {
        const int at = 40 * level;
        if (level > 1) script += std::to_string(at - 25) + " call GameManager GameManager LoadLevel " + std::to_string(level) + "\n";
        script += std::to_string(at) + " screenshot " + dir.file("@" + std::to_string(level) + ".png") + "\n";
    }
    script += "201 quit\n";
    for (bool inView : {true, false}) {
        std::string s = script;
        for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, inView ? "seen" : "unseen");
        lw::test::writeFile(dir.file("script.txt"), s);
        auto r = lw::test::runLastwaveWindowed({"--content", contentWithSpawners(dir, inView), "--prefs", dir.file("prefs.json"),
                                                "--level", "1", "--dt", "0.016666", "--input", dir.file("script.txt")});
        if (lw::test::noWindow(r)) GTEST_SKIP() << "no window";
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Picture seen = Picture::load(dir.file("seen" + std::to_string(level) + ".png")),
                unseen = Picture::load(dir.file("unseen" + std::to_string(level) + ".png"));
        ASSERT_FALSE(seen.px.empty() || unseen.px.empty());
        ASSERT_EQ(seen.w, unseen.w);
        ASSERT_EQ(seen.h, unseen.h);
        // For looking at: LW_KEEP_SHOTS=DIR keeps the pictures.
        if (const char* keep = std::getenv("LW_KEEP_SHOTS"))
            for (const char* k : {"seen", "unseen"})
                std::filesystem::copy_file(dir.file(k + std::to_string(level) + ".png"),
                                           std::string(keep) + "/contrast-" + k + std::to_string(level) + ".png",
                                           std::filesystem::copy_options::overwrite_existing);
        int changed = 0;
        double distance = 0.0;
        for (int y = 0; y < seen.h; ++y)
            for (int x = 0; x < seen.w; ++x) {
                auto a = seen.at(x, y), b = unseen.at(x, y);
                const int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                if (d < 24) continue;  // the zombie's faint shadow and soft edges do not count
                ++changed;
                distance += std::sqrt(static_cast<double>((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                                          (a[2] - b[2]) * (a[2] - b[2])));
            }
        const double contrast = changed ? distance / changed : 0.0;
        std::cout << "level " << level << ": " << changed << " pixels, contrast " << contrast << "\n";
        // At 720p a zombie 30 m off is about 37 px tall and 12 across.
        EXPECT_GE(changed, 150) << "the zombie is hidden or too small";
        EXPECT_GE(contrast, 60.0) << "the zombie melts into the background";
    }
}
