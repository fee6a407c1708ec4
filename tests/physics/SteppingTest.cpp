/*
 * Checks how frame time turns into fixed physics steps, and how settings and body properties shape
 * the result. The Stepping tests drive the fixture's world frame by frame and read back step
 * counts, positions and velocities. The PhysicsSettings tests build their own worlds, since each
 * sets its settings before the content is compiled and the first scene loaded.
 */
#include "tests/physics/PhysicsFixture.h"

using namespace lw;
using lw::test::PhysicsScene;

using Stepping = PhysicsScene;

TEST_F(Stepping, FixedStepsFollowTheTimeThatPassed) {
    struct Case {
        float frame;
        std::vector<int> steps;  // per frame, from the second frame on
    };
    const Case cases[] = {
        {1.f / 60.f, {1, 1, 1}},
        {1.f / 20.f, {3, 3}},
        {1.f / 120.f, {1, 0, 1, 0}},
        {1.f / 30.f, {2, 2}},
    };
    for (const Case& c : cases) {
        // One world serves every case, so leftover time carries over and the first frame goes
        // unchecked. At 1/120 s that frame leaves half a step pending; the next completes it,
        // giving 1, 0, 1, 0.
        w.step(1, c.frame);  // settle the accumulator on a frame boundary
        for (size_t i = 0; i < c.steps.size(); ++i) {
            w.step(1, c.frame);
            EXPECT_EQ(physics->stepsLastFrame(), c.steps[i]) << "frame " << c.frame << " #" << i;
        }
    }
    // With game time stopped the count must drop to 0, not keep the 2 of the last case.
    w->time().setTimeScale(0.f);
    w.step(3);
    EXPECT_EQ(physics->stepsLastFrame(), 0);
}

TEST(PhysicsSettings, FixedStepComesFromContentAndBadValuesAreReported) {
    struct Case {
        nlohmann::json value;
        float expected;
        bool error;
    };
    // The three bad values are a wrong type, one below 0.001 and one above 0.1; each falls back to
    // 1/60.
    const Case cases[] = {{0.02, 0.02f, false}, {"fast", 1.f / 60.f, true}, {0.0, 1.f / 60.f, true}, {5, 1.f / 60.f, true}};
    for (const Case& c : cases) {
        lw::test::TestWorld w;
        w.installServices();
        w->content().addSceneJson("Empty", {{"objects", nlohmann::json::array()}});
        w->content().setSettings({{"buildList", {"Empty"}}, {"physics", {{"fixedStep", c.value}}}});
        w->content().compileAll();
        ASSERT_TRUE(w->loadFirstScene(0));
        EXPECT_FLOAT_EQ(w->service<PhysicsWorld>()->fixedStep(), c.expected) << c.value.dump();
        // Comparing with c.error also proves that the good value logs no such message.
        EXPECT_EQ(w.log().contains("settings.json: physics.fixedStep: expected a number of seconds from 0.001 to 0.1, got " +
                                   c.value.dump() + "; using 0.016667"),
                  c.error)
            << c.value.dump();
    }
}

TEST_F(Stepping, BodiesFallUnderGravityAndKinematicOnesStay) {
    SceneObject* a = make("Falling", {0, 10, 0});
    a->addComponent<Rigidbody>();
    a->addComponent<SphereCollider>();
    SceneObject* b = make("Held", {5, 10, 0});
    b->addComponent<Rigidbody>()->isKinematic = true;
    b->addComponent<SphereCollider>();
    SceneObject* c = make("Floating", {10, 10, 0});
    c->addComponent<Rigidbody>()->useGravity = false;
    w.stepSeconds(1.0);
    // About g t^2 / 2 after one second.
    EXPECT_NEAR(a->transform().position().y, 10.f - 4.9f, 0.4f);
    // The tolerances leave room for stepwise integration: updating velocity before position over
    // 60 steps falls about 4.99, not 4.905.
    EXPECT_NEAR(a->getComponent<Rigidbody>()->velocity().y, -9.81f, 0.3f);
    EXPECT_FLOAT_EQ(b->transform().position().y, 10.f);
    EXPECT_FLOAT_EQ(c->transform().position().y, 10.f);
}

TEST_F(Stepping, ForceModesChangeVelocityAsTheyShould) {
    struct Case {
        ForceMode mode;
        float expected;  // speed after one fixed step, mass 2, push 6
    };
    // Impulse and Force divide by the mass (6 / 2 = 3), the other two ignore it; Force and
    // Acceleration also act for just one step of 1/60 s.
    const Case cases[] = {{ForceMode::Impulse, 3.f},
                          {ForceMode::VelocityChange, 6.f},
                          {ForceMode::Force, 3.f / 60.f},
                          {ForceMode::Acceleration, 6.f / 60.f}};
    for (const Case& c : cases) {
        SceneObject* o = make(std::string(enumName(c.mode)), {0, 50, 0});
        auto* rb = o->addComponent<Rigidbody>();
        rb->mass = 2.f;
        rb->useGravity = false;
        o->addComponent<SphereCollider>();
        rb->addForce({6, 0, 0}, c.mode);
        w.step();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << enumName(c.mode);
        // The next case spawns its sphere at the same point, so this one must be gone first.
        w->destroyImmediate(o);
    }
}

TEST(PhysicsSettings, LayerPairsFromSettingsPassThroughEachOther) {
    lw::test::TestWorld w;
    w.installServices();
    w->content().addSceneJson("Empty", {{"objects", nlohmann::json::array()}});
    // Names resolve to their index in "layers", so Player is 3 and Bullet 4. The numeric pair also
    // keeps this list an array: nlohmann turns a list made only of string-first pairs into an
    // object.
    w->content().setSettings({{"buildList", {"Empty"}},
                              {"layers", {"Default", "TransparentFX", "Ignore Raycast", "Player", "Bullet"}},
                              {"physics", {{"ignoreCollisions", {{"Player", "Bullet"}, {7, 7}, {"Player", "Nope"}}}}}});
    w->content().compileAll();
    ASSERT_TRUE(w->loadFirstScene(0));
    auto* p = w->service<PhysicsWorld>();
    EXPECT_FALSE(p->layersCollide(3, 4));
    EXPECT_FALSE(p->layersCollide(4, 3));
    EXPECT_FALSE(p->layersCollide(7, 7));
    // Ignoring 3 with 4 must not stop layer 3 from colliding with itself.
    EXPECT_TRUE(p->layersCollide(3, 3));
    EXPECT_TRUE(w.log().contains(
        "settings.json: physics.ignoreCollisions[2]: expected two layer names or numbers 0-31, got [\"Player\",\"Nope\"]"));
}
