/*
 * Gives physics tests a loaded, empty world, short helpers that place objects with colliders, and
 * a probe component that records contacts. A test builds its scene with the helpers, steps the
 * world, and then queries the physics service or reads what the probes wrote.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace lw::test {

// Writes every contact it hears of into a journal: "<own object> enter <other object>".
class ContactProbe : public Component {
public:
    // Not owned, and it must outlive the steps. Several probes may share one vector, which then
    // shows the order across objects. When null, collisions are still kept.
    std::vector<std::string>* journal = nullptr;
    std::vector<Collision> collisions;
    void onTriggerEnter(Collider& other) override { note("enter " + other.object().name()); }
    void onTriggerExit(Collider& other) override { note("exit " + other.object().name()); }
    void onCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        note("collide " + c.collider->object().name());
    }
    void note(const std::string& s) {
        if (journal) journal->push_back(object().name() + " " + s);
    }
};

// A headless world with the engine services and an empty scene loaded; objects are made
// in code.
struct PhysicsScene : ::testing::Test {
    TestWorld w;
    PhysicsWorld* physics = nullptr;

    // A fixture that overrides this must call it first, since the helpers need the loaded scene.
    // Content is added before compile, and compile comes before loading.
    void SetUp() override {
        w.installServices();
        w.addScene("Empty", nlohmann::json::array());
        w.compile();
        ASSERT_TRUE(w->loadFirstScene(0));
        physics = w->service<PhysicsWorld>();
        ASSERT_NE(physics, nullptr);
    }

    SceneObject* make(const std::string& name, Vec3 pos, SceneObject* parent = nullptr) {
        SceneObject* o = w->createObject(name, parent);
        // Set after the parent is attached, so pos is a world position for a child too.
        o->transform().setPosition(pos);
        return o;
    }
    BoxCollider* box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        SceneObject* o = make(name, pos);
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        // Refresh comes after the fields are set, so that a test can query the new shape without
        // stepping first.
        b->refresh();
        return b;
    }
    SphereCollider* sphere(const std::string& name, Vec3 pos, float radius, bool trigger = false) {
        SceneObject* o = make(name, pos);
        auto* s = o->addComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        s->refresh();
        return s;
    }
    // A floor 60 x 60 whose top is at y = 0.
    BoxCollider* floor() { return box("Floor", {0, -0.5f, 0}, {60, 1, 60}); }
};

}  // namespace lw::test
