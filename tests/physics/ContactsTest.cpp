#include <functional>

#include "tests/physics/PhysicsFixture.h"

using namespace lw;
using lw::test::ContactProbe;
using lw::test::PhysicsScene;

using Contacts = PhysicsScene;

TEST_F(Contacts, TriggerEnterAndExitReachBothSidesOncePerEntry) {
    std::vector<std::string> journal;
    BoxCollider* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->object().addComponent<ContactProbe>()->journal = &journal;

    // A kinematic body walked through the zone by code, with its collider on a child.
    SceneObject* zombie = make("Zombie", {-5, 0, 0});
    zombie->addComponent<Rigidbody>()->isKinematic = true;
    zombie->addComponent<ContactProbe>()->journal = &journal;
    SceneObject* hand = make("Hand", {-5, 0, 0}, zombie);
    auto* handShape = hand->addComponent<SphereCollider>();
    handShape->radius = 0.3f;
    handShape->refresh();
    hand->addComponent<ContactProbe>()->journal = &journal;

    w.step(3);
    EXPECT_TRUE(journal.empty());
    zombie->transform().setPosition({0, 0, 0});
    w.step(5);  // staying inside does not enter again
    // The trigger's side is told first, then the object with the collider, then the object with
    // its Rigidbody. The zone notes Hand and not Zombie, because the callback passes the collider,
    // not the body.
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone enter Hand", "Hand enter Zone", "Zombie enter Zone"}));
    journal.clear();
    zombie->transform().setPosition({5, 0, 0});
    w.step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone exit Hand", "Hand exit Zone", "Zombie exit Zone"}));
    journal.clear();
    // The hand now spans x 0.2 to 0.8, back inside the zone's -1 to 1. Leaving ended the old
    // contact, so coming back gives all three entries again.
    zombie->transform().setPosition({0.5f, 0, 0});
    w.step(2);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(Contacts, ACharacterControllerSetsOffTriggers) {
    std::vector<std::string> journal;
    floor();
    BoxCollider* pickup = box("Pickup", {0, 1, 3}, {1, 2, 1}, true);
    pickup->object().addComponent<ContactProbe>()->journal = &journal;
    SceneObject* player = make("Player", {0, 0, 0});
    auto* cc = player->addComponent<CharacterController>();
    player->addComponent<ContactProbe>()->journal = &journal;
    // Moving before the step lets that step see the new position. At 0.2 a round, 30 rounds allow
    // 6 units, enough to reach the pickup at z 2.5 to 3.5.
    for (int i = 0; i < 30 && journal.empty(); ++i) {
        cc->move({0, -0.1f, 0.2f});
        w.step();
    }
    // Two entries and not three: the player has no Rigidbody on a separate parent, so its object
    // is told once.
    EXPECT_EQ(journal, (std::vector<std::string>{"Pickup enter Player", "Player enter Pickup"}));
}

TEST_F(Contacts, DisabledCollidersCauseNoContacts) {
    std::vector<std::string> journal;
    BoxCollider* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->object().addComponent<ContactProbe>()->journal = &journal;
    SceneObject* ball = make("Ball", {0, 0, 0});
    ball->addComponent<Rigidbody>()->useGravity = false;
    auto* s = ball->addComponent<SphereCollider>();
    s->setEnabled(false);
    w.step(3);
    EXPECT_TRUE(journal.empty());
    // The ball has been inside the zone all along; enabling its collider there counts as entering.
    // Only the zone has a probe, hence the single entry.
    s->setEnabled(true);
    w.step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone enter Ball"}));
}

TEST_F(Contacts, CollisionEnterCarriesTheOtherSideAndTheContactNormal) {
    BoxCollider* ground = floor();
    auto* groundProbe = ground->object().addComponent<ContactProbe>();
    SceneObject* ball = make("Ball", {0, 3, 0});
    auto* rb = ball->addComponent<Rigidbody>();
    auto* ballShape = ball->addComponent<SphereCollider>();
    ballShape->radius = 0.25f;
    ballShape->refresh();
    auto* ballProbe = ball->addComponent<ContactProbe>();
    w.stepSeconds(2.0);

    ASSERT_EQ(ballProbe->collisions.size(), 1u);  // bouncing and resting is one contact
    const Collision& c = ballProbe->collisions[0];
    EXPECT_EQ(c.collider, ground);
    EXPECT_EQ(c.object, &ground->object());
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    // Out of the floor, towards the ball; the point lies on the floor's surface.
    EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-3f);
    EXPECT_NEAR(c.contacts[0].point.y, 0.f, 0.02f);
    EXPECT_GT(c.relativeVelocity.y, 3.f);  // the floor rises towards the falling ball

    // The floor gets the same contact seen from its own side: the ball's body is filled in and the
    // normal points the other way, down.
    ASSERT_EQ(groundProbe->collisions.size(), 1u);
    const Collision& g = groundProbe->collisions[0];
    EXPECT_EQ(g.collider, ball->getComponent<SphereCollider>());
    EXPECT_EQ(g.rigidbody, rb);
    EXPECT_NEAR(g.contacts[0].normal.y, -1.f, 1e-3f);
    // The ball came to rest on the floor and its object followed the body.
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.03f);
}

TEST_F(Contacts, LayerMatrixKeepsLayersApart) {
    floor();
    SceneObject* ball = make("Ball", {0, 1, 0});
    ball->setLayer(9);
    ball->addComponent<Rigidbody>();
    ball->addComponent<SphereCollider>();
    physics->setLayerCollision(0, 9, false);
    // Set as (0, 9) and read as (9, 0): the matrix has to be symmetric. The pair (9, 9) stays on.
    EXPECT_FALSE(physics->layersCollide(9, 0));
    EXPECT_TRUE(physics->layersCollide(9, 9));
    w.stepSeconds(1.0);
    EXPECT_LT(ball->transform().position().y, -2.f);  // fell through the floor
}

// Layers kept apart, or an object moved to another layer, part what already touches at
// the next step, and bring it together again, with nothing moving meanwhile.
TEST_F(Contacts, LayerChangesPartAndJoinWhatStandsStill) {
    std::vector<std::string> journal;
    BoxCollider* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->object().addComponent<ContactProbe>()->journal = &journal;
    SceneObject* zombie = make("Zombie", {0, 0, 0});
    zombie->setLayer(9);
    zombie->addComponent<Rigidbody>()->isKinematic = true;
    auto* hand = zombie->addComponent<SphereCollider>();
    hand->isTrigger = true;
    hand->radius = 0.3f;
    hand->refresh();
    w.step(2);
    ASSERT_EQ(journal, (std::vector<std::string>{"Zone enter Zombie"}));

    struct Change {
        const char* what;
        std::function<void()> change;
        const char* heard;
    };
    const Change changes[] = {
        {"layers 0 and 9 kept apart", [&] { physics->setLayerCollision(0, 9, false); }, "Zone exit Zombie"},
        {"layers 0 and 9 meet again", [&] { physics->setLayerCollision(0, 9, true); }, "Zone enter Zombie"},
        {"zombie to layer 10, kept from 0", [&] {
             physics->setLayerCollision(0, 10, false);
             zombie->setLayer(10);
         }, "Zone exit Zombie"},
        {"zombie back on layer 9", [&] { zombie->setLayer(9); }, "Zone enter Zombie"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        journal.clear();
        c.change();
        w.step(2);
        EXPECT_EQ(journal, (std::vector<std::string>{c.heard}));
    }
}

TEST_F(Contacts, AHandlerMayDestroyWhatItTouches) {
    // A bullet that destroys itself and the thing it hit in its own handler.
    struct Bullet : Component {
        void onCollisionEnter(const Collision& c) override {
            // The next line still calls world() on this component, so destroy must leave the
            // bullet alive until the handler is done. The crate, by contrast, goes in the middle
            // of the callback, while its contact is being reported.
            world().destroy(&object());
            world().destroyImmediate(c.object);
        }
    };
    floor();
    BoxCollider* crate = box("Crate", {0, 0.5f, 3}, {1, 1, 1});
    SceneObject* b = make("Bullet", {0, 0.5f, 0});
    auto* rb = b->addComponent<Rigidbody>();
    rb->useGravity = false;
    auto* shape = b->addComponent<SphereCollider>();
    shape->radius = 0.05f;
    shape->refresh();
    b->addComponent<Bullet>();
    rb->addForce({0, 0, 30}, ForceMode::VelocityChange);
    // A Ref turns false once its target is gone. The raw pointers crate and b can't show that and
    // must not be used after the steps.
    Ref<Collider> crateRef = crate;
    Ref<SceneObject> bulletRef = b;
    w.stepSeconds(0.5);
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(bulletRef);
}

TEST_F(Contacts, ShapeChangesFromCodeApplyAtTheNextStepAndKeepTheirContacts) {
    std::vector<std::string> journal;
    BoxCollider* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->object().addComponent<ContactProbe>()->journal = &journal;
    SceneObject* ball = make("Ball", {0, 0, 0});
    ball->addComponent<Rigidbody>()->isKinematic = true;
    auto* s = ball->addComponent<SphereCollider>();
    w.step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone enter Ball"}));
    EXPECT_FALSE(physics->raycast({0, 0, 5}, {0, 0, -1}, 2.f));
    // The ray covers z 5 to 3. At radius 3.5 the ball's surface is at z 3.5 and is hit. At scale
    // 0.1 the radius becomes 0.35, and even a ray of length 4 ends at z 1, short of the ball.
    s->radius = 3.5f;  // no refresh: the next step sees it
    w.step(2);
    EXPECT_TRUE(physics->raycast({0, 0, 5}, {0, 0, -1}, 2.f));
    ball->transform().setLocalScale({0.1f, 0.1f, 0.1f});
    w.step(2);
    EXPECT_FALSE(physics->raycast({0, 0, 5}, {0, 0, -1}, 4.f));
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone enter Ball"}));  // still the one contact
}

// The wall spans z 9.4 to 9.6. At one unit a step the bullet would be at z 9 after nine steps and
// at 10 after ten, touching the wall at neither, so the hit is found only if the path between
// steps is tested as well.
TEST_F(Contacts, FastSmallBodiesDoNotPassThroughThinWalls) {
    box("Wall", {0, 1, 9.5f}, {4, 4, 0.2f});
    SceneObject* b = make("Bullet", {0, 1, 0});
    auto* rb = b->addComponent<Rigidbody>();
    rb->mass = 0.1f;
    rb->useGravity = false;
    auto* s = b->addComponent<SphereCollider>();
    s->radius = 0.05f;
    s->refresh();
    auto* probe = b->addComponent<ContactProbe>();
    rb->addForce({0, 0, 6}, ForceMode::Impulse);  // 60 units a second: a metre a step
    w.stepSeconds(0.5);
    EXPECT_LT(b->transform().position().z, 9.4f);
    ASSERT_EQ(probe->collisions.size(), 1u);
    EXPECT_NEAR(probe->collisions[0].contacts[0].normal.z, -1.f, 1e-3f);
}

TEST_F(Contacts, SolidContactsNeedASimulatedBody) {
    std::vector<std::string> journal;
    floor()->object().addComponent<ContactProbe>()->journal = &journal;
    // A kinematic zombie standing on the floor: no contact with the level.
    SceneObject* zombie = make("Zombie", {0, 1, 0});
    zombie->addComponent<Rigidbody>()->isKinematic = true;
    zombie->addComponent<BoxCollider>();
    zombie->addComponent<ContactProbe>()->journal = &journal;
    w.step(5);
    EXPECT_TRUE(journal.empty());
    // A dynamic crate dropped on the zombie: both hear of it.
    SceneObject* crate = make("Crate", {0, 2.2f, 0});
    crate->addComponent<Rigidbody>();
    crate->addComponent<BoxCollider>();
    w.stepSeconds(0.5);
    // The crate has no probe, so just the zombie's side is written. The floor's probe stays silent
    // because the crate lands on the zombie.
    EXPECT_EQ(journal, (std::vector<std::string>{"Zombie collide Crate"}));
}

// Contacts arrive in the frame's physics phase, before its routines run: a wait for the next
// frame begun in a handler (a hit that flashes for a frame) must still last a whole frame.
TEST_F(Contacts, ANextFrameWaitBegunInAHandlerLastsUntilTheFollowingFrame) {
    struct Flasher : Component {
        std::vector<int64_t> frames;  // entered, then resumed
        void onTriggerEnter(Collider&) override { startRoutine(flash()); }
        Routine flash() {
            frames.push_back(world().time().frameCount());
            co_await NextFrame{};
            frames.push_back(world().time().frameCount());
        }
    };
    box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* ball = make("Ball", {-5, 0, 0});
    ball->addComponent<Rigidbody>()->isKinematic = true;
    ball->addComponent<SphereCollider>();
    auto* flasher = ball->addComponent<Flasher>();
    w.step(2);
    ball->transform().setPosition({0, 0, 0});
    w.step(3);
    ASSERT_EQ(flasher->frames.size(), 2u);
    EXPECT_EQ(flasher->frames[1], flasher->frames[0] + 1);
}
