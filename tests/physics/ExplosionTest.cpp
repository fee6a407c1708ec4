#include "tests/physics/PhysicsFixture.h"

using namespace lw;
using lw::test::PhysicsScene;

TEST(ExplosionPush, PointsAwayFromTheCentreAndFallsOffLinearly) {
    struct Case {
        Vec3 body;
        float upwards;
        Vec3 expected;
    };
    const float s = 100.f, r = 10.f;
    const Case cases[] = {
        {{5, 0, 0}, 0.f, {50, 0, 0}},          // half way out: half the strength
        {{0, 0, 2}, 0.f, {0, 0, 80}},
        {{10, 0, 0}, 0.f, {0, 0, 0}},          // at the radius: nothing
        {{12, 0, 0}, 0.f, {0, 0, 0}},
        {{0, 0, 0}, 0.f, {0, 100, 0}},         // at the centre: straight up, full strength
        {{5, 0, 0}, 5.f, Vec3{5, 5, 0}.normalized() * 50.f},  // centre lowered: lifted
    };
    for (const Case& c : cases) {
        Vec3 got = PhysicsWorld::explosionPush(c.body, s, {0, 0, 0}, r, c.upwards);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f);
    }
}

using Explosion = PhysicsScene;

TEST_F(Explosion, ImpulseAndForceMovesBodiesInRangeOnly) {
    auto body = [&](const std::string& name, Vec3 pos) {
        SceneObject* o = make(name, pos);
        auto* rb = o->addComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = 2.f;
        o->addComponent<SphereCollider>()->radius = 0.2f;
        return rb;
    };
    Rigidbody* near = body("Near", {2, 0, 0});
    Rigidbody* far = body("Far", {0, 0, 8});
    Rigidbody* outside = body("Outside", {-12, 0, 0});
    for (auto* rb : {near, far, outside}) rb->addExplosionForce(40.f, {0, 0, 0}, 10.f, 0.f, ForceMode::Impulse);
    // Impulse: velocity = strength * (1 - d / r) / mass, away from the centre, at once.
    EXPECT_NEAR(near->velocity().x, 40.f * 0.8f / 2.f, 1e-3f);
    EXPECT_NEAR(far->velocity().z, 40.f * 0.2f / 2.f, 1e-3f);
    EXPECT_EQ(outside->velocity(), Vec3::zero());

    Rigidbody* pushed = body("Pushed", {0, 0, -5});
    pushed->addExplosionForce(600.f, {0, 0, 0}, 10.f, 0.f, ForceMode::Force);
    EXPECT_EQ(pushed->velocity(), Vec3::zero());  // a force acts over the next step
    w.step();
    EXPECT_NEAR(pushed->velocity().z, -600.f * 0.5f / 2.f / 60.f, 1e-3f);
}
