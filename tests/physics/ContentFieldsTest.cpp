/*
 * Loads a scene written as JSON and reads the component fields back, then checks that each
 * collider has found the body it belongs to.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::test::TestWorld;

TEST(PhysicsContent, ComponentsAreReadFromContent) {
    TestWorld w;
    w.installServices();
    w.addScene("Level", json::parse(R"([
        {"name": "Zombie", "components": [
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "direction": 1, "center": [0, 0.9, 0]},
            {"type": "Rigidbody", "mass": 70, "isKinematic": true, "useGravity": false},
            {"type": "NavAgent", "speed": 2.5, "stoppingDistance": 1.2}]},
        {"name": "Crate", "components": [{"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true}]}
    ])"));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    auto* z = w->findActive("Zombie");
    ASSERT_NE(z, nullptr);
    auto* cap = z->getComponent<lw::CapsuleCollider>();
    // An ASSERT, because a null pointer would be dereferenced just below.
    ASSERT_NE(cap, nullptr);
    EXPECT_FLOAT_EQ(cap->radius, 0.4f);
    EXPECT_EQ(cap->center, (lw::Vec3{0, 0.9f, 0}));
    // The capsule stands before the Rigidbody in the JSON, so the link must not depend on the
    // order in which components are listed.
    EXPECT_EQ(cap->attachedRigidbody(), z->getComponent<lw::Rigidbody>());
    EXPECT_TRUE(z->getComponent<lw::Rigidbody>()->isKinematic);
    EXPECT_FLOAT_EQ(z->getComponent<lw::NavAgent>()->stoppingDistance, 1.2f);
    auto* box = w->findActive("Crate")->getComponent<lw::BoxCollider>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // Without a Rigidbody a collider's body object is the object it sits on, so callers get a
    // usable object either way.
    EXPECT_EQ(&box->bodyObject(), w->findActive("Crate"));
}
