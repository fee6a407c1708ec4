#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/Level5Crowd.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/hud/HUDManager.h"
#include "game/weapons/Throwables.h"
#include "game/zombies/Enemy.h"

using lw::bench::Level5;

// One refresh of the shipped HUD in the last level: the ammunition text of the gun in hand
// and the three icons, as after every shot.
static void BM_UpdateHUD(benchmark::State& state) {
    Level5 l(0);
    lw::HUDManager* hud = lw::HUDManager::Instance.get();
    lw::Weapon& gun = l.gun();
    int n = 0;
    for (auto _ : state) {
        gun.bulletsLeft = 1 + (n++ % 30);  // a new text each time, as a shot makes
        hud->UpdateHUD();
        benchmark::DoNotOptimize(hud->magazineAmmoUI->text.data());
    }
}
BENCHMARK(BM_UpdateHUD);

// The same work on plain strings: "a / b" formatted and three icon names assigned.
static void BM_UpdateHUDPlainStrings(benchmark::State& state) {
    std::string ammo, icon, active, other;
    const std::string sprites[3] = {"m416", "roundLong", "shotgun"};
    int n = 0;
    for (auto _ : state) {
        ammo = std::to_string(1 + (n++ % 30)) + " / " + std::to_string(120);
        icon = sprites[1];
        active = sprites[0];
        other = sprites[2];
        benchmark::DoNotOptimize(ammo.data());
        benchmark::DoNotOptimize(other.data());
    }
}
BENCHMARK(BM_UpdateHUDPlainStrings);

// A frame of the last level with 80 shipped zombies; with the argument 1 a grenade goes off
// in its middle: the explosion effect and sound, the sphere query over the crowd, the force
// on every body and 100 damage to every zombie collider in reach, which kills them all (death
// animations, colliders and agents off, removals scheduled). Only that frame is timed; the
// difference between /1 and /0 is the blast.
static void BM_Level5FrameWithGrenadeBlast(benchmark::State& state) {
    const bool blast = state.range(0) == 1;
    int killed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto l = std::make_unique<Level5>(80);
        lw::SceneObject* g = l->w.instantiate(*l->w.content().findTemplate("Grenade"),
                                              {0, 0.2f, 10}, lw::Quat::identity());
        g->getComponent<lw::Rigidbody>()->isKinematic = true;
        auto* t = g->getComponent<lw::Throwables>();
        t->delay = 0.f;
        l->w.step(1.f / 60.f);  // the grenade's first frame: its fuse is set, unlit
        t->hasBeenThrown = blast;
        state.ResumeTiming();
        l->w.step(1.f / 60.f);
        state.PauseTiming();
        for (auto* e : l->w.findAll<lw::Enemy>()) killed += e->isDead ? 1 : 0;
        l.reset();
        state.ResumeTiming();
    }
    state.counters["killed"] = benchmark::Counter(killed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Level5FrameWithGrenadeBlast)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

// The blast's query on plain Bullet: 80 upright capsules (and their hand spheres) on a floor,
// every object touching a sphere of 20 m found once, as the grenade's query does.
static void BM_BlastQueryPlainBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCapsuleShape capsule(0.3f, 1.2f);
    btSphereShape hand(0.12f);
    btBoxShape floor(btVector3(20, 0.5f, 20));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto add = [&](btCollisionShape* s, btVector3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(s);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    };
    add(&floor, btVector3(0, -0.5f, 0));
    for (int i = 0; i < 80; ++i) {
        const btVector3 at(-16.f + static_cast<float>(i % 17) * 2.f, 0.9f,
                           2.f + static_cast<float>(i / 17) * 2.f);
        add(&capsule, at);
        add(&hand, at + btVector3(0.3f, 0.3f, 0.4f));
    }
    world.updateAabbs();
    btSphereShape blastShape(20.f);
    btCollisionObject blastObject;
    blastObject.setCollisionShape(&blastShape);
    blastObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 10)));
    struct Collect : btCollisionWorld::ContactResultCallback {
        std::set<const btCollisionObject*> found;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            found.insert(a->getCollisionObject());
            found.insert(b->getCollisionObject());
            return 0;
        }
    };
    size_t n = 0;
    for (auto _ : state) {
        Collect c;
        world.contactTest(&blastObject, c);
        n = c.found.size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["found"] = static_cast<double>(n);
}
BENCHMARK(BM_BlastQueryPlainBullet)->Unit(benchmark::kMicrosecond);
