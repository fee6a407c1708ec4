#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/Level5.h"
#include "bench/PlainBulletWorld.h"
#include "engine/core/Ref.h"
#include "game/props/ExplosiveBarrelScript.h"

namespace {

// The main thread's own processor time: a frame's work, not the wall clock's, so another
// program taking the processor for a while does not count as a slow blast.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ten barrels 5 m apart on a snake through the horde: five along x at z 4, five back at z 9.
std::vector<lw::Vec3> chainSpots() {
    std::vector<lw::Vec3> out;
    for (int i = 0; i < 5; ++i) out.push_back({-10.f + 5.f * static_cast<float>(i), 0.f, 4.f});
    for (int i = 0; i < 5; ++i) out.push_back({10.f - 5.f * static_cast<float>(i), 0.f, 9.f});
    return out;
}

}  // namespace

// A chain of ten shipped barrels among 80 shipped zombies in the last level. The first barrel
// is set off; the others follow through each other's blasts. Each frame in which a barrel
// goes off (the wreck, the overlap, pushes on every body in reach, falloff damage to the
// zombies with their hurt and death, the chain flags, the explosion effect) is timed whole;
// the frames between blasts are counted apart, all in the main thread's processor time. A new
// level for each run, outside the timing.
static void BM_BarrelChainAmong80Zombies(benchmark::State& state) {
    std::vector<double> blast;
    double between = 0;
    int betweenFrames = 0;
    for (auto _ : state) {
        lw::bench::Level5 l(80);
        if (l.agents.size() < 80) state.SkipWithError("not enough room on the mesh");
        const lw::Template* barrel = l.w.content().findTemplate("ExplosiveBarrel");
        std::vector<lw::Ref<lw::SceneObject>> barrels;
        for (lw::Vec3 at : chainSpots())
            barrels.emplace_back(l.w.instantiate(*barrel, at, lw::Quat::identity()));
        l.w.step(1.f / 60.f);
        barrels.front()->getComponent<lw::ExplosiveBarrelScript>()->explode = true;
        double timed = 0;
        for (int f = 0; f < 600; ++f) {
            const auto standing = std::count_if(barrels.begin(), barrels.end(),
                                                [](auto& b) { return b.get() != nullptr; });
            if (standing == 0) break;
            const double t0 = threadSeconds();
            l.w.step(1.f / 60.f);
            const double s = threadSeconds() - t0;
            const auto after = std::count_if(barrels.begin(), barrels.end(),
                                             [](auto& b) { return b.get() != nullptr; });
            if (after < standing) {
                blast.push_back(s);
                timed += s;
            } else {
                between += s;
                ++betweenFrames;
            }
        }
        state.SetIterationTime(timed);
    }
    if (blast.empty()) return state.SkipWithError("no barrel went off");
    double sum = 0;
    for (double b : blast) sum += b;
    state.counters["blast_frames"] =
        static_cast<double>(blast.size()) / static_cast<double>(state.iterations());
    state.counters["blast_frame_mean_us"] = sum / static_cast<double>(blast.size()) * 1e6;
    state.counters["blast_frame_max_us"] = *std::max_element(blast.begin(), blast.end()) * 1e6;
    state.counters["other_frame_mean_us"] = betweenFrames ? between / betweenFrames * 1e6 : 0.0;
}
BENCHMARK(BM_BarrelChainAmong80Zombies)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// The blast's physics on plain Bullet, as the yardstick: a world of 80 upright capsules and ten
// boxes on a floor; a sphere of 12.5 m is tested against it and every dynamic body found gets
// an impulse away from the centre.
static void BM_BarrelBlastPlainBullet(benchmark::State& state) {
    lw::bench::PlainBulletWorld plain;
    btDiscreteDynamicsWorld& world = plain.world;
    btBoxShape floor(btVector3(20, 0.5f, 20));
    btCollisionObject ground;
    ground.setCollisionShape(&floor);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&ground);
    btCapsuleShape capsule(0.35f, 1.1f);
    btBoxShape drum(btVector3(0.31f, 0.46f, 0.31f));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape* shape, float mass, btVector3 at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        if (mass == 0) bodies.back()->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addRigidBody(bodies.back().get());
    };
    for (int i = 0; i < 80; ++i)
        add(&capsule, 0,
            btVector3(-16.f + static_cast<float>(i % 17) * 2.f, 0.9f,
                      2.f + static_cast<float>(i / 17) * 2.f));
    for (lw::Vec3 p : chainSpots()) add(&drum, 400, btVector3(p.x, 0.46f, p.z));
    world.stepSimulation(1.f / 60.f, 1, 1.f / 60.f);
    btSphereShape sphere(12.5f);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 4)));
    struct Found : btCollisionWorld::ContactResultCallback {
        std::vector<const btCollisionObject*> hits;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            if (std::find(hits.begin(), hits.end(), b->getCollisionObject()) == hits.end())
                hits.push_back(b->getCollisionObject());
            return 0;
        }
    };
    for (auto _ : state) {
        Found found;
        world.contactTest(&probe, found);
        for (const btCollisionObject* o : found.hits)
            if (auto* rb = const_cast<btRigidBody*>(btRigidBody::upcast(o));
                rb && rb->getInvMass() > 0) {
                btVector3 d = rb->getCenterOfMassPosition() - btVector3(0, -0.5f, 4);
                rb->applyCentralImpulse(d.normalized() * 4000.f * (1.f - d.length() / 12.5f));
            }
        benchmark::DoNotOptimize(found.hits.size());
    }
    state.counters["found"] = 0;
    Found last;
    world.contactTest(&probe, last);
    state.counters["found"] = static_cast<double>(last.hits.size());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
}
BENCHMARK(BM_BarrelBlastPlainBullet)->Unit(benchmark::kMicrosecond);
