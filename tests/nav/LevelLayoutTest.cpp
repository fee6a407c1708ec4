#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/interaction/ItemPickup.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/TestWorld.h"

using lw::Vec3;
using lw::test::TestWorld;

namespace {

struct ShippedLevel {
    TestWorld w;
    explicit ShippedLevel(int n) {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(w->loadFirstScene("Scenes/Level0" + std::to_string(n)));
    }
};

}  // namespace

class LevelLayout : public ::testing::TestWithParam<int> {};

// Every place the game sends somebody to can be walked to from where the zombies come out:
// the player's start, each patrol point and each pickup; and the spawn is far enough away
// that the first zombies are seen coming.
TEST_P(LevelLayout, FromTheSpawnEveryWaypointPickupTheStartAndTheRevivePointCanBeWalkedTo) {
    ShippedLevel lv(GetParam());
    auto* nav = lv.w->service<lw::NavMesh>();
    ASSERT_TRUE(nav && nav->hasMesh());
    auto* spawner = lv.w->findFirst<lw::ZombieSpawnController>();
    ASSERT_NE(spawner, nullptr);
    lw::SceneObject* player = lv.w->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Vec3 spawn = spawner->transform().position(), start = player->transform().position();
    EXPECT_GE(Vec3::distance(spawn, start), 20.f);
    EXPECT_TRUE(nav->reachable(spawn, start)) << "the player's start";
    // A revived player is put back here: it must stand on open ground the zombies can reach.
    lw::SceneObject* revivePoint = lv.w->findByPath("SafeRevivePoint");
    ASSERT_NE(revivePoint, nullptr);
    EXPECT_TRUE(nav->reachable(spawn, revivePoint->transform().position())) << "the revive point";

    lw::SceneObject* waypoints = lv.w->findWithTag("Waypoints");
    ASSERT_NE(waypoints, nullptr);
    EXPECT_GE(waypoints->childCount(), 4);
    for (auto* wp : waypoints->children()) EXPECT_TRUE(nav->reachable(spawn, wp->transform().position())) << wp->name();
    const auto pickups = lv.w->findAll<lw::ItemPickup>();
    EXPECT_GE(pickups.size(), 3u);
    for (auto* p : pickups) EXPECT_TRUE(nav->reachable(spawn, p->transform().position())) << p->object().name();
}

// The mesh covers the ground as one piece: every bit of floor a zombie could stand on, on a
// two-metre grid over the arena, is reachable from the spawn (no yard fenced off, no gap
// between pieces too narrow to pass that leaves a pocket behind it).
TEST_P(LevelLayout, TheWalkableGroundIsOnePiece) {
    ShippedLevel lv(GetParam());
    auto* nav = lv.w->service<lw::NavMesh>();
    ASSERT_TRUE(nav && nav->hasMesh());
    auto* physics = lv.w->service<lw::PhysicsWorld>();
    ASSERT_NE(physics, nullptr);
    // Inside a tall piece (a house, a container) the mesh has a floor of its own that nobody
    // can get into; those points are not ground.
    auto insidePiece = [&](Vec3 p) {
        for (lw::Collider* c : physics->overlapSphere({p.x, 1.f, p.z}, 0.3f, lw::PhysicsWorld::AllLayers,
                                                      lw::QueryTriggerInteraction::Ignore))
            if (!c->getComponent<lw::Rigidbody>()) return true;
        return false;
    };
    const Vec3 spawn = lv.w->findFirst<lw::ZombieSpawnController>()->transform().position();
    int ground = 0;
    for (float x = -19.f; x <= 19.f; x += 2.f)
        for (float z = -19.f; z <= 19.f; z += 2.f) {
            Vec3 on;
            if (!nav->samplePosition({x, 0, z}, 0.25f, on) || on.y > 0.2f || insidePiece(on)) continue;
            ++ground;
            EXPECT_TRUE(nav->reachable(spawn, on)) << "floor at " << x << ", " << z;
        }
    EXPECT_GT(ground, 200) << "most of the 400 points are open floor";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelLayout, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });
