/*
 * Places colliders, fires rays and overlap spheres at them, and checks which colliders come back,
 * with what details and in what order. Many tests query straight after building the scene; those
 * that move objects or set fields without a refresh step the world first. The rest covers what
 * must be left out of the results: masked layers, ignored triggers, disabled colliders, shapes the
 * ray starts in, and input that is not a number.
 */
#include <limits>

#include "tests/physics/PhysicsFixture.h"

using namespace lw;
using lw::test::PhysicsScene;

using Queries = PhysicsScene;

TEST_F(Queries, RaycastReportsTheClosestHitWithPointNormalAndDistance) {
    box("Far", {0, 0, 10}, {2, 2, 2});
    BoxCollider* near = box("Near", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    // The direction has length 2, yet the distance is in world units: the near box starts at z 4,
    // so 4 is expected and not 2. Far was made first, so the closest hit must win over creation
    // order.
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.object, &near->object());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, hit, 3.5f));
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 1, 0}, hit));
    // A zero direction points nowhere and counts as a miss.
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(Queries, RaycastHitOnABodyNamesTheBodyAndItsObject) {
    SceneObject* zombie = make("Zombie", {0, 0, 5});
    auto* rb = zombie->addComponent<Rigidbody>();
    rb->isKinematic = true;
    SceneObject* hand = make("Hand", {0, 1, 5}, zombie);
    auto* handBox = hand->addComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, handBox);
    EXPECT_EQ(hit.rigidbody, rb);
    // For a collider on a body the hit names the body's object, here the parent, while
    // hit.collider still tells which part was struck.
    EXPECT_EQ(hit.object, zombie);
}

TEST_F(Queries, LayerMasksTheIgnoreRaycastLayerAndTriggers) {
    BoxCollider* wall = box("Wall", {0, 0, 10}, {4, 4, 1});
    BoxCollider* ignored = box("Glass", {0, 0, 4}, {4, 4, 1});
    ignored->object().setLayer(layers::IgnoreRaycast);
    BoxCollider* zone = box("Zone", {0, 0, 6}, {4, 4, 1}, true);
    BoxCollider* enemy = box("Enemy", {0, 0, 8}, {4, 4, 1});
    enemy->object().setLayer(6);

    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        bool globalTriggers;
        Collider* expected;
    };
    // Along the ray stand Glass at z 3.5, Zone at 5.5, Enemy at 7.5 and Wall at 9.5. The default
    // mask skips Glass, so Zone or Enemy comes first, depending on triggers. The global switch
    // counts only with UseGlobal. Zone shares layer 0 with Wall, so the mask 1 << 0 reaches Wall
    // only because triggers are ignored.
    const Case cases[] = {
        {PhysicsWorld::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, zone},
        {PhysicsWorld::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, enemy},
        {PhysicsWorld::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, enemy},
        {PhysicsWorld::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false, zone},
        {PhysicsWorld::AllLayers, QueryTriggerInteraction::Ignore, true, ignored},
        {1 << 0, QueryTriggerInteraction::Ignore, true, wall},
        {1 << 6, QueryTriggerInteraction::Ignore, true, enemy},
        {1 << 7, QueryTriggerInteraction::Collide, true, nullptr},
    };
    for (const Case& c : cases) {
        physics->setQueriesHitTriggers(c.globalTriggers);
        // Fresh for each case, so that a miss leaves the collider null instead of the previous
        // case's.
        RaycastHit hit;
        bool got = physics->raycast({0, 0, 0}, {0, 0, 1}, hit, PhysicsWorld::kInfinity, c.mask, c.triggers);
        EXPECT_EQ(got, c.expected != nullptr) << "mask " << c.mask;
        EXPECT_EQ(hit.collider, c.expected) << "mask " << c.mask;
    }
}

TEST_F(Queries, DisabledOrDestroyedCollidersAreInNoQuery) {
    BoxCollider* wall = box("Wall", {0, 0, 5}, {2, 2, 2});
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}));
    // Disabling and deactivating take effect at once, with no step in between; after destroy the
    // test steps first.
    wall->setEnabled(false);
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(physics->overlapSphere({0, 0, 5}, 1.f).empty());
    wall->setEnabled(true);
    EXPECT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}));
    wall->object().setActive(false);
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}));
    wall->object().setActive(true);
    EXPECT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}));
    w->destroy(&wall->object());
    w.step();
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(Queries, CollidersFollowTheirObjects) {
    BoxCollider* crate = box("Crate", {0, 0, 5}, {2, 2, 2});
    crate->object().transform().setPosition({20, 0, 5});
    w.step(2);
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(physics->raycast({20, 0, 0}, {0, 0, 1}));
}

TEST_F(Queries, OverlapSphereReturnsTouchingCollidersInEnableOrder) {
    SphereCollider* c = sphere("C", {1, 0, 0}, 0.5f);
    BoxCollider* a = box("A", {-1, 0, 0}, {1, 1, 1});
    CapsuleCollider* b = make("B", {0, 0, 1})->addComponent<CapsuleCollider>();
    box("Far", {10, 0, 0}, {1, 1, 1});
    BoxCollider* trig = box("Trigger", {0, 1, 0}, {1, 1, 1}, true);
    trig->object().setLayer(6);

    auto all = physics->overlapSphere({0, 0, 0}, 1.2f);
    // Results follow the order in which colliders were enabled, not distance or name: C was made
    // first, then A, B and the trigger.
    EXPECT_EQ(all, (std::vector<Collider*>{c, a, b, trig}));
    EXPECT_EQ(physics->overlapSphere({0, 0, 0}, 1.2f, PhysicsWorld::AllLayers, QueryTriggerInteraction::Ignore),
              (std::vector<Collider*>{c, a, b}));
    EXPECT_EQ(physics->overlapSphere({0, 0, 0}, 1.2f, 1 << 6), (std::vector<Collider*>{trig}));
    // Enabling again moves a collider to the end.
    c->setEnabled(false);
    c->setEnabled(true);
    // Mask 1 is layer 0 alone, so the trigger on layer 6 drops out.
    EXPECT_EQ(physics->overlapSphere({0, 0, 0}, 1.2f, 1), (std::vector<Collider*>{a, b, c}));
    EXPECT_TRUE(physics->overlapSphere({0, 0, 0}, 0.f).empty());
}

TEST_F(Queries, ColliderCentreAndScaleShapeTheQueries) {
    SceneObject* o = make("Tall", {0, 0, 5});
    o->transform().setLocalScale({1, 4, 1});
    auto* b = o->addComponent<BoxCollider>();
    b->center = {0, 0.5f, 0};  // before scale: the box spans y 0..1, after it y 0..4
    b->refresh();
    // Both rays are needed. Were the centre left unscaled, the box would span y -1.5 to 2.5, so
    // the ray at 3.5 would miss and the one at -0.5 would hit.
    EXPECT_TRUE(physics->raycast({0, 3.5f, 0}, {0, 0, 1}));
    EXPECT_FALSE(physics->raycast({0, -0.5f, 0}, {0, 0, 1}));
}

TEST_F(Queries, MeshCollidersAreSolidLevelGeometry) {
    SceneObject* o = make("Ground", {0, 0, 0});
    auto* m = o->addComponent<MeshCollider>();
    m->primitive = "Plane";
    m->refresh();
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({2, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, m);
    EXPECT_NEAR(hit.distance, 5.f, 1e-3f);
    EXPECT_FALSE(physics->raycast({7, 5, 2}, {0, -1, 0}));

    auto* tri = make("Ramp", {20, 0, 0})->addComponent<MeshCollider>();
    tri->vertices = {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}};
    // Index 9 does not exist among three vertices. Only that triangle is dropped, with a log line;
    // the first one must still stop the ray.
    tri->triangles = {0, 1, 2, 0, 1, 9};  // the second triangle is broken
    tri->refresh();
    EXPECT_TRUE(physics->raycast({20.5f, 1, 0.5f}, {0, -1, 0}));
    auto* crate = make("Crate", {-20, 0, 0})->addComponent<MeshCollider>();
    crate->primitive = "box";
    crate->refresh();
    EXPECT_TRUE(physics->raycast({-20, 5, 0}, {0, -1, 0}, hit));
    // The box reaches y 0.5, so a ray from y 5 travels 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_TRUE(w.log().contains("MeshCollider on 'Ramp': triangle index 9 is out of range (3 vertices); those triangles are left out"));
}

TEST_F(Queries, RaysStartingInsideAColliderDoNotHitIt) {
    // The player's camera sits inside the player's own capsule.
    SceneObject* player = make("Player", {0, 0, 0});
    player->addComponent<CharacterController>();
    BoxCollider* wall = box("Wall", {0, 1.5f, 6}, {4, 4, 1});
    SphereCollider* ball = sphere("Ball", {0, 10, 0}, 1.f);
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 1.5f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, wall);
    // The ray starts at the ball's centre and leaves through its surface, which must not count as
    // a hit.
    EXPECT_FALSE(physics->raycast({0, 10, 0}, {1, 0, 0}, hit));
    (void)ball;
}

TEST_F(Queries, NotANumberIsRefusedNotPassedToBullet) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    box("Wall", {0, 0, 5}, {2, 2, 2});
    // The wall stands in the way, so a miss here can only come from refusing the bad number.
    EXPECT_FALSE(physics->raycast({nan, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, nan, 1}));
    EXPECT_TRUE(physics->overlapSphere({0, 0, 5}, nan).empty());
    SceneObject* o = make("Ball", {0, 10, 0});
    auto* rb = o->addComponent<Rigidbody>();
    o->addComponent<SphereCollider>();
    rb->addForce({nan, 0, 0}, ForceMode::Impulse);
    EXPECT_TRUE(w.log().contains("Rigidbody on 'Ball': a force that is not a number was ignored"));
    // A bad position must not stick in the body. Once a good one is set, the ball has to fall from
    // y 10 again with a finite velocity.
    o->transform().setPosition({nan, 0, 0});
    w.step(3);
    o->transform().setPosition({0, 10, 0});
    w.step(3);
    EXPECT_TRUE(std::isfinite(rb->velocity().y));
    EXPECT_LT(o->transform().position().y, 10.f);
}

TEST_F(Queries, TheCollidersOfOneBodyAreFoundOneByOne) {
    SceneObject* boss = make("Boss", {0, 0, 0});
    boss->addComponent<Rigidbody>()->isKinematic = true;
    auto* legs = boss->addComponent<BoxCollider>();
    legs->center = {0, 0.5f, 0};
    auto* head = boss->addComponent<SphereCollider>();
    head->center = {0, 3, 0};
    head->radius = 0.5f;
    // No refresh was called, so this step is what applies the centres and the radius.
    w.step();
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 3, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, head);
    ASSERT_TRUE(physics->raycast({0, 0.5f, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, legs);
    EXPECT_EQ(hit.object, boss);
    EXPECT_EQ(physics->overlapSphere({0, 3, 0}, 0.2f), (std::vector<Collider*>{head}));
    // This sphere spans y 0.2 to 3.2 and so reaches the legs, which end at 1, and the head, which
    // starts at 2.5. Both belong to one body but are listed separately.
    EXPECT_EQ(physics->overlapSphere({0, 1.7f, 0}, 1.5f), (std::vector<Collider*>{legs, head}));
}
