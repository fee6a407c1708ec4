#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

using namespace lw;
using lw::test::TestWorld;

// What the first-person controller leans on in the character controller: a move through
// the air goes exactly where it was asked, and walking over a drop lower than stepOffset
// keeps to the ground while a higher one is fallen off.
TEST(ControllerAirAndSteps, AirMovesAreExactAndLowDropsAreFollowed) {
    struct Case {
        const char* what;
        float startHeight;  // above the floor (top at y = 0)
        Vec3 motion;        // per frame, for 10 frames
        bool groundedAfter;
        Vec3 displacement;  // after the 10 frames
    };
    const Case cases[] = {
        {"rising while walking", 1.f, {0, 0.05f, 0.1f}, false, {0, 0.5f, 1.f}},
        {"rising in place", 1.f, {0, 0.05f, 0}, false, {0, 0.5f, 0}},
        {"falling while walking", 3.f, {0, -0.05f, 0.1f}, false, {0, -0.5f, 1.f}},
        {"falling in place", 3.f, {0, -0.05f, 0}, false, {0, -0.5f, 0}},
        // Onto the floor 0.25 below, beyond z = 0.5, with only 0.005 asked down a frame.
        {"walking off a low step", 0.25f, {0, -0.005f, 0.1f}, true, {0, -0.25f, 1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        w.installServices();
        w.addScene("Empty", nlohmann::json::array());
        w.compile();
        ASSERT_TRUE(w->loadFirstScene(0));
        auto addBox = [&](const std::string& name, Vec3 pos, Vec3 size) {
            SceneObject* o = w->createObject(name);
            o->transform().setPosition(pos);
            auto* b = o->addComponent<BoxCollider>();
            b->size = size;
            b->refresh();
        };
        addBox("Floor", {0, -0.5f, 10}, {20, 1, 40});
        // A raised deck the low-step case starts on, ending at z = 0.5.
        if (c.startHeight == 0.25f) addBox("Deck", {0, 0.125f, -5}, {20, 0.25f, 11});
        SceneObject* p = w->createObject("Player");
        p->transform().setPosition({0, c.startHeight, 0});
        auto* cc = p->addComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.8f;
        cc->center = {0, 0.9f, 0};
        cc->refresh();
        w.step(1);
        if (c.startHeight == 0.25f) {
            cc->move({0, -0.05f, 0});  // stand on the deck
            ASSERT_TRUE(cc->isGrounded());
        }
        Vec3 start = p->transform().position();
        for (int i = 0; i < 10; ++i) {
            w.step(1);
            cc->move(c.motion);
        }
        Vec3 d = p->transform().position() - start;
        EXPECT_NEAR(d.x, c.displacement.x, 1e-3f);
        EXPECT_NEAR(d.y, c.displacement.y, c.groundedAfter ? cc->skinWidth * 2 : 1e-3f);
        EXPECT_NEAR(d.z, c.displacement.z, 1e-3f);
        EXPECT_EQ(cc->isGrounded(), c.groundedAfter);
    }
}
