#include <cmath>

#include "tests/physics/PhysicsFixture.h"

using namespace lw;
using lw::test::PhysicsScene;

struct Controller : PhysicsScene {
    CharacterController* cc = nullptr;
    SceneObject* player = nullptr;
    void SetUp() override {
        PhysicsScene::SetUp();
        floor();
        player = make("Player", {0, 0, 0});
        cc = player->addComponent<CharacterController>();
        cc->radius = 0.5f;
        cc->height = 2.f;
        cc->stepOffset = 0.3f;
        cc->slopeLimit = 45.f;
        cc->refresh();
    }
    Vec3 pos() const { return player->transform().position(); }
    // Walks `frames` frames with a horizontal velocity and gravity's pull.
    void walk(Vec3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            w.step();
            cc->move(velocity / 60.f + Vec3{0, -0.1f, 0});
        }
    }
};

TEST_F(Controller, StandsOnTheFloorAndIsGrounded) {
    player->transform().setPosition({0, 1, 0});
    EXPECT_FALSE(cc->isGrounded());
    walk({}, 30);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(pos().y, 0.f, cc->skinWidth * 2);
    cc->move({0, 0.5f, 0});  // a jump leaves the ground
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(Controller, SlidesAlongAWall) {
    box("Wall", {0, 1, 3}, {20, 2, 1});  // its face at z = 2.5
    walk({3, 0, 3}, 120);                // into the wall at 45 degrees
    EXPECT_NEAR(pos().z, 2.5f - 0.5f, 0.06f);  // against it
    EXPECT_GT(pos().x, 4.f);                   // and along it
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Controller, ClimbsAStepLowerThanTheStepOffsetOnly) {
    box("Low", {0, 0.1f, 6}, {4, 0.2f, 8});   // 0.2 high: climbed
    box("High", {8, 0.25f, 6}, {4, 0.5f, 8});  // 0.5 high: a wall
    walk({0, 0, 3}, 90);
    EXPECT_NEAR(pos().y, 0.2f, 0.05f);
    EXPECT_GT(pos().z, 3.f);

    player->transform().setPosition({8, 0, 0});
    walk({0, 0, 3}, 90);
    EXPECT_NEAR(pos().y, 0.f, 0.05f);
    EXPECT_LT(pos().z, 2.f - 0.5f + 0.06f);
}

TEST_F(Controller, WalksUpAGentleSlopeButNotASteepOne) {
    auto ramp = [&](const std::string& name, float x, float degrees) {
        // 10 long, its low end buried at z = 2.
        float a = degrees * Quat::kDegToRad;
        SceneObject* o = make(name, {x, 5.f * std::sin(a) - 0.1f, 2.f + 5.f * std::cos(a)});
        o->transform().setRotation(Quat::euler(-degrees, 0, 0));  // rising towards +z
        auto* b = o->addComponent<BoxCollider>();
        b->size = {4, 0.2f, 10};
        b->refresh();
    };
    ramp("Gentle", 0, 20);
    ramp("Steep", 10, 60);
    walk({0, 0, 3}, 180);
    EXPECT_GT(pos().y, 1.5f);
    EXPECT_GT(pos().z, 6.f);
    EXPECT_TRUE(cc->isGrounded());

    player->transform().setPosition({10, 0, 0});
    walk({0, 0, 3}, 180);
    EXPECT_LT(pos().y, 0.35f);
    EXPECT_LT(pos().z, 2.5f);
}

TEST_F(Controller, BlocksRigidBodiesAndIgnoresTriggers) {
    box("Zone", {0, 1, 2}, {4, 2, 1}, true);
    walk({0, 0, 3}, 60);
    EXPECT_GT(pos().z, 2.5f);  // walked through the trigger
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast(pos() + Vec3{0, 1, 5}, {0, 0, -1}, hit, 10.f, PhysicsWorld::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, cc);
}

TEST_F(Controller, StepsOutOfWhatMovedIntoIt) {
    walk({}, 5);
    // A crate shoved half way into the capsule from the side.
    box("Crate", {0.9f, 1, 0}, {1, 2, 1});
    walk({}, 3);
    EXPECT_LT(pos().x, 0.4f - 0.5f + 0.05f);  // pushed clear of the crate's face at x = 0.4
    EXPECT_NEAR(pos().y, 0.f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
    walk({0, 0, 3}, 30);  // and walks on freely
    EXPECT_GT(pos().z, 1.2f);
}
