#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "game/player/Player.h"
#include "game/zombies/Enemy.h"
#include "tests/support/TestWorld.h"

using lw::Vec3;
using lw::test::TestWorld;

namespace {
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

// The first level with nobody at the controls: the zombies close in and kill the player, and
// as the view falls to the ground it stays over the player's own feet, so it never dips into
// the bodies standing round it.
TEST(DeathFall, TheViewFallsWithinThePlayerAndIntoNoZombie) {
    TestWorld w;
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    ASSERT_TRUE(w->loadFirstScene("Scenes/Level01"));
    lw::SceneObject* body = w->findActive("Player");
    auto* player = body->getComponent<lw::Player>();
    lw::SceneObject* eye = body->find("Head/Main Camera");
    ASSERT_NE(eye, nullptr);
    while (w->time().time() < 90.0 && !player->isDead) w.step();
    ASSERT_TRUE(player->isDead) << "the zombies did not get to the player";
    float lowest = 10.f;
    int close = 0;
    for (int frame = 0; frame < 120; ++frame) {
        w.step();
        const Vec3 at = eye->transform().position(), feet = body->transform().position();
        EXPECT_LE(flatDistance(at, feet), 0.4f) << "frame " << frame;
        lowest = std::min(lowest, at.y - feet.y);
        for (auto* z : w->findAll<lw::Enemy>()) {
            const Vec3 zp = z->transform().position();
            if (flatDistance(zp, feet) < 2.6f) ++close;
            // A zombie's body: a capsule 0.35 m round its position, 1.8 m tall.
            if (at.y - zp.y < 1.9f) {
                EXPECT_GT(flatDistance(at, zp), 0.45f) << "frame " << frame << ": inside a zombie";
            }
        }
    }
    EXPECT_GT(close, 0) << "a zombie stood by the body";
    EXPECT_LT(lowest, 0.8f) << "the view ends near the ground";
    EXPECT_GT(lowest, 0.2f) << "but not under it";
}
