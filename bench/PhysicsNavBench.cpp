/*
 * Times four workloads on worlds built in memory from JSON: navigation mesh building, physics
 * steps, crowd steps and ray casts. Each benchmark builds its own arena through makeWorld and adds
 * its bodies or agents before the timed loop, so setup is not measured. A world lives through all
 * iterations of its run, so the walkers and agents carry on from where the last step left them.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

// The arena's numbers treat the position as the box's centre and the size as full edge lengths:
// the floor, centred at y -0.5 and 1 high, has its top at 0.
nlohmann::json boxNode(const std::string& name, float x, float y, float z, float sx, float sy, float sz) {
    // The explicit json::array keeps the component list an array; bare braces turn into an object
    // when each element is a pair starting with a string.
    return {{"name", name},
            {"position", {x, y, z}},
            {"components", nlohmann::json::array({{{"type", "BoxCollider"}, {"size", {sx, sy, sz}}}})}};
}

// A level of the size the game plays on: a 60 x 60 floor, its four outer walls, a dozen
// inner walls and boxes, and `crates` more boxes scattered about.
nlohmann::json arena(int crates) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back(boxNode("Floor", 0, -0.5f, 0, 60, 1, 60));
    objects.push_back(boxNode("North", 0, 1.5f, 30, 60, 3, 1));
    objects.push_back(boxNode("South", 0, 1.5f, -30, 60, 3, 1));
    objects.push_back(boxNode("East", 30, 1.5f, 0, 1, 3, 60));
    objects.push_back(boxNode("West", -30, 1.5f, 0, 1, 3, 60));
    for (int i = 0; i < 12; ++i) {
        // 0.5236 is about a twelfth of a turn in radians, so the pieces go once round the centre,
        // at radii 8, 14 and 20 in rotation. Piece 4 is a wall at radius 14, near x -7, z 12.
        float a = static_cast<float>(i) * 0.5236f;
        float r = 8.f + static_cast<float>(i % 3) * 6.f;
        bool wall = i % 2 == 0;
        objects.push_back(boxNode("Inner" + std::to_string(i), std::cos(a) * r, wall ? 1.f : 0.5f, std::sin(a) * r,
                                  wall ? 6.f : 1.5f, wall ? 2.f : 1.f, wall ? 0.5f : 1.5f));
    }
    // Rows of ten, 5 apart in x and 11 apart in z. Crate 23 lands in column 3 of row 2, at x -10,
    // z 0.
    for (int i = 0; i < crates; ++i)
        objects.push_back(boxNode("Crate" + std::to_string(i), -25.f + static_cast<float>(i % 10) * 5.f, 0.5f,
                                  -22.f + static_cast<float>(i / 10) * 11.f, 1, 1, 1));
    return objects;
}

// The services go in before the scene loads, and the content is compiled after both the scene and
// the build list are set. Arena is the list's sole entry, hence index 0. The caller owns the
// world, and service pointers taken from it must not outlive it.
std::unique_ptr<lw::World> makeWorld(const nlohmann::json& objects) {
    auto w = std::make_unique<lw::World>();
    lw::ServiceRegistry::installAll(*w);
    w->content().addSceneJson("Arena", {{"objects", objects}});
    w->content().setSettings({{"buildList", {"Arena"}}});
    w->content().compileAll();
    w->loadFirstScene(0);
    return w;
}

}  // namespace

// Building the navigation mesh of the arena (what a level load pays).
static void BM_NavMeshBuild(benchmark::State& state) {
    auto w = makeWorld(arena(12));
    auto* nav = w->service<lw::NavMesh>();
    for (auto _ : state) benchmark::DoNotOptimize(nav->build());
    state.counters["polygons"] = nav->polygonCount();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// One fixed physics step with 80 kinematic capsule zombies, each with a hand trigger,
// walking about among 40 static boxes.
static void BM_PhysicsStep80Zombies(benchmark::State& state) {
    auto w = makeWorld(arena(24));
    std::vector<lw::SceneObject*> zombies;
    for (int i = 0; i < 80; ++i) {
        lw::SceneObject* z = w->createObject("Zombie" + std::to_string(i));
        // Ten columns 4 apart and eight rows 5 apart: zombie 79 starts at x 16, z 15.
        z->transform().setPosition({-20.f + static_cast<float>(i % 10) * 4.f, 0.f, -20.f + static_cast<float>(i / 10) * 5.f});
        z->addComponent<lw::Rigidbody>()->isKinematic = true;
        auto* cap = z->addComponent<lw::CapsuleCollider>();
        cap->radius = 0.4f;
        cap->height = 1.8f;
        // Half the height, so the capsule's bottom rests at the object's origin on the floor.
        cap->center = {0, 0.9f, 0};
        cap->refresh();
        lw::SceneObject* hand = w->createObject("Hand", z);
        hand->transform().setLocalPosition({0.38f, 1.3f, 0.68f});
        auto* trigger = hand->addComponent<lw::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.28f;
        zombies.push_back(z);
    }
    float t = 0.f;
    for (auto _ : state) {
        t += 1.f / 60.f;
        // The index shifts the phase of the x motion, so neighbours move differently, while z is
        // common to all. Both terms swing about zero, so the crowd sways around its starting
        // places instead of walking out of the arena.
        for (size_t i = 0; i < zombies.size(); ++i)
            zombies[i]->transform().translate({std::sin(t + static_cast<float>(i)) * 0.05f, 0, std::cos(t) * 0.05f});
        w->step(1.f / 60.f);
    }
}
BENCHMARK(BM_PhysicsStep80Zombies)->Unit(benchmark::kMicrosecond);

// Navigation phase with 80 agents chasing a moving target across the arena.
static void BM_Crowd80Agents(benchmark::State& state) {
    auto w = makeWorld(arena(12));
    std::vector<lw::NavAgent*> agents;
    for (int i = 0; i < 80; ++i) {
        lw::SceneObject* z = w->createObject("Zombie" + std::to_string(i));
        z->transform().setPosition({-24.f + static_cast<float>(i % 10) * 1.5f, 0.f, -24.f + static_cast<float>(i / 10) * 1.5f});
        agents.push_back(z->addComponent<lw::NavAgent>());
    }
    float t = 0.f;
    for (auto _ : state) {
        t += 1.f / 60.f;
        // The target circles the centre at radius 20, one lap in about 31 simulated seconds. It
        // moves every frame, so each agent gets a new destination before each step, and those
        // calls are timed too.
        lw::Vec3 target{std::sin(t * 0.2f) * 20.f, 0.f, std::cos(t * 0.2f) * 20.f};
        for (auto* a : agents) a->setDestination(target);
        w->step(1.f / 60.f);
    }
}
BENCHMARK(BM_Crowd80Agents)->Unit(benchmark::kMicrosecond);

// The shots of a busy frame: 100 rays across the arena.
static void BM_Raycasts(benchmark::State& state) {
    auto w = makeWorld(arena(24));
    auto* physics = w->service<lw::PhysicsWorld>();
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < 100; ++i) {
            // 0.0628 is about a hundredth of a turn, so the rays fan out level in a full circle
            // from the arena's centre.
            float a = static_cast<float>(i) * 0.0628f;
            hits += physics->raycast({0, 1, 0}, {std::cos(a), 0, std::sin(a)}) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_Raycasts)->Unit(benchmark::kMicrosecond);
