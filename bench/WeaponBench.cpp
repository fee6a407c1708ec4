#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/Level5.h"
#include "bench/PlainBulletWorld.h"
#include "engine/core/Ref.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"
#include "game/zombies/ZombieSpawnController.h"

// One frame of the last level with 80 zombies chasing the player and 40 bullets in flight
// over them (fired up over the walls, each replaced after a second of flight), while the player
// keeps firing into the horde at the M416's rate, about one round every six frames, whose hits
// bleed (damage 0, so the horde stays). The whole frame is timed: components, physics with the
// bullets' continuous collision and contacts, the hits and their effects, crowd, animators.
// Argument: rounds into the horde per second.
static void BM_Level5FrameWith80ZombiesAnd40Bullets(benchmark::State& state) {
    lw::bench::Level5 l(80);
    if (l.agents.size() < 80) state.SkipWithError("not enough room on the mesh");
    const lw::Template* bullet = l.w.content().findTemplate("Bullet");
    lw::SceneObject* player = l.w.findWithTag("Player");
    std::vector<lw::Ref<lw::SceneObject>> flying;
    const int everyFrames = state.range(0) > 0 ? static_cast<int>(60 / state.range(0)) : 0;
    uint32_t n = 0, frames = 0, hitsFired = 0;
    auto fire = [&](lw::Vec3 from, lw::Vec3 dir, float life) {
        lw::SceneObject* b = l.w.instantiate(*bullet, from, lw::Quat::lookRotation(dir));
        b->getComponent<lw::Rigidbody>()->addForce(dir * 40.f, lw::ForceMode::Impulse);
        l.w.destroy(b, life);
        return b;
    };
    auto frame = [&] {
        ++frames;
        std::erase_if(flying, [](const lw::Ref<lw::SceneObject>& b) { return !b; });
        const lw::Vec3 eye = player->transform().position() + lw::Vec3{0.2f, 1.5f, 0.8f};
        // Bullets of one gun are tens of metres apart in flight; these start a metre apart.
        while (flying.size() < 40) {
            const float a = static_cast<float>(++n) * 0.7f;
            const lw::Vec3 from = eye + lw::Vec3{static_cast<float>(n % 7) - 3.f, 0.f,
                                                 static_cast<float>(n / 7 % 7) - 3.f};
            flying.emplace_back(fire(
                from, lw::Vec3{std::sin(a) * 0.3f, 1.f, std::cos(a) * 0.3f}.normalized(), 1.f));
        }
        if (everyFrames > 0 && frames % static_cast<uint32_t>(everyFrames) == 0) {
            const lw::Vec3 at = l.agents[++hitsFired % l.agents.size()]->transform().position() +
                                lw::Vec3{0, 1.f, 0};
            fire(eye, (at - eye).normalized(), 3.f);
        }
        for (auto* a : l.agents) a->setDestination(player->transform().position());
        l.w.step(1.f / 60.f);
    };
    for (int i = 0; i < 90; ++i) frame();  // bullets and effects under way
    l.w.setProfiling(true);
    for (auto _ : state) frame();
    const double iters = static_cast<double>(state.iterations());
    state.counters["physics_us"] = l.w.phaseSeconds(lw::FramePhase::Physics) / iters * 1e6;
    state.counters["in_flight"] = static_cast<double>(l.w.findAll<lw::Bullet>().size());
}
BENCHMARK(BM_Level5FrameWith80ZombiesAnd40Bullets)
    ->Arg(0)
    ->Arg(10)
    ->Arg(60)
    ->Unit(benchmark::kMicrosecond);

// One shot of the shipped M416 in level 5: the round, the log line, the muzzle flash, the
// recoil trigger, the shot sound, the aim ray, the bullet made from its template, turned
// and pushed, its lifetime routine and the re-arm call. The bullets are cleared outside the
// timing every 64 shots.
static void BM_FireOneShot(benchmark::State& state) {
    lw::bench::Level5 l(0);
    lw::Weapon& g = *lw::WeaponManager::Instance->GetActiveWeapon();
    int shots = 0;
    for (auto _ : state) {
        g.bulletsLeft = g.magazineSize;
        g.ResetShot();
        g.Shoot();
        if (++shots % 64 == 0) {
            state.PauseTiming();
            for (lw::Bullet* b : l.w.findAll<lw::Bullet>()) l.w.destroy(&b->object());
            l.w.delayedCalls().cancelAll(g);
            l.w.step(0.f);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FireOneShot)->Unit(benchmark::kMicrosecond);

// The same shot on plain Bullet: a ray down the level, a sphere body made and added to a
// world holding the level's boxes, pushed by an impulse. The yardstick for BM_FireOneShot.
static void BM_FireOneShotPlainBullet(benchmark::State& state) {
    lw::bench::PlainBulletWorld plain;
    btDiscreteDynamicsWorld& world = plain.world;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    btBoxShape box(btVector3(1, 1, 1));
    for (int i = 0; i < 17; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&box);
        o->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(-16.f + 2.f * i, 1, 10)));
        world.addCollisionObject(o.get());
        statics.push_back(std::move(o));
    }
    btSphereShape sphere(0.03f);
    btVector3 inertia;
    sphere.calculateLocalInertia(0.1f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (auto _ : state) {
        btCollisionWorld::ClosestRayResultCallback ray(btVector3(0, 1.7f, -15),
                                                       btVector3(0, 1.7f, 85));
        world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
        btRigidBody::btRigidBodyConstructionInfo info(0.1f, nullptr, &sphere, inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion::getIdentity(), btVector3(0.2f, 1.5f, -14.4f));
        auto b = std::make_unique<btRigidBody>(info);
        b->setCcdMotionThreshold(0.015f);
        b->setCcdSweptSphereRadius(0.024f);
        world.addRigidBody(b.get());
        b->applyCentralImpulse(btVector3(0, 0, 45));
        benchmark::DoNotOptimize(ray.hasHit());
        bodies.push_back(std::move(b));
        if (bodies.size() == 64) {
            state.PauseTiming();
            for (auto& x : bodies) world.removeRigidBody(x.get());
            bodies.clear();
            state.ResumeTiming();
        }
    }
    for (auto& x : bodies) world.removeRigidBody(x.get());
}
BENCHMARK(BM_FireOneShotPlainBullet)->Unit(benchmark::kMicrosecond);
