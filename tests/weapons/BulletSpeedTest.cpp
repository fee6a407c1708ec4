/*
 * Fires the shipped bullet at each gun's own speed and checks that nothing passes through a zombie
 * or a thin board, however far the bullet moves in one step. Each case builds a new world, reads
 * the gun's velocity from its template, shoots once down each of two lanes and steps until both
 * bullets are gone. Health and log counts then show that each target was hit exactly once.
 */
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "game/zombies/Enemy.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::SceneObject;
using lw::Vec3;

namespace {

// The shipped bullet, fired as the guns fire it, at the shipped zombie and at a thin crate.
struct Lane {
    lw::test::TestWorld w;
    Lane() {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        auto settings =
            json::parse(lw::test::readFile(std::string(LW_CONTENT_DIR) + "/settings.json"));
        // The build list is cut down to the one scene added below, and both changes come before
        // compileAll so that the compiled content includes them.
        settings["buildList"] = {"Lane"};
        w->content().setSettings(settings);
        w->content().addSceneJson("Lane", {{"objects", json::parse(R"([
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 200]}]},
            {"name": "Board", "tag": "Wall", "position": [4, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 2, 0.1]}]},
            {"name": "Zombie", "template": "Zombie", "position": [0, 0, 0]}])")}});
        w->content().compileAll();
        w->loadFirstScene("Lane");
        w.step();
    }
    float gunVelocity(const std::string& gun) {
        const lw::Template* t = w->content().findTemplate(gun);
        // The velocity is read from a live instance placed 50 m below the lane. It is destroyed at
        // once, before any step can run it.
        SceneObject* o = w->instantiate(*t, {0, -50, 0}, lw::Quat::identity());
        float v = o->getComponent<lw::Weapon>()->bulletVelocity;
        w->destroyImmediate(o);
        return v;
    }
    // A bullet from `distance` in front of (x, 1.2, 0), pushed at it as a gun pushes.
    lw::Ref<SceneObject> shoot(float x, float distance, float velocity) {
        SceneObject* b = w->instantiate(*w->content().findTemplate("Bullet"), {x, 1.2f, -distance},
                                        lw::Quat::identity());
        b->getComponent<lw::Bullet>()->bulletDamage = 10;
        b->getComponent<lw::Rigidbody>()->addForce(Vec3{0, 0, 1} * velocity,
                                                   lw::ForceMode::Impulse);
        return b;
    }
};

}  // namespace

// The fastest gun moves its bullet about 7.5 m a physics step, ten times a zombie's width.
TEST(BulletSpeed, NoGunShootsThroughAZombieOrAWallAtThirtyOrSixtyFrames) {
    for (const char* gun : {"AK47", "MP5", "M416", "Shotgun"}) {
        for (float dt : {1.f / 30.f, 1.f / 60.f}) {
            // Uneven distances put the target at different points within a bullet's step, so a hit
            // can't depend on a step happening to end inside the collider.
            for (float distance : {1.5f, 4.2f, 7.9f, 13.3f, 21.7f, 34.1f}) {
                SCOPED_TRACE(testing::Message()
                             << gun << " at " << 1.f / dt << " fps from " << distance << " m");
                Lane l;
                const float v = l.gunVelocity(gun);
                ASSERT_GT(v, 0.f);
                lw::Ref<SceneObject> atZombie = l.shoot(0.f, distance, v);
                lw::Ref<SceneObject> atBoard = l.shoot(4.f, distance, v);
                auto* zombie = l.w->findActive("Zombie")->getComponent<lw::Enemy>();
                // Refs turn null when their object is destroyed, which ends the loop early. Thirty
                // steps are one second at 30 fps and half a second at 60.
                for (int i = 0; i < 30 && (atZombie || atBoard); ++i) l.w.step(1, dt);
                EXPECT_EQ(atZombie.get(), nullptr);
                EXPECT_EQ(atBoard.get(), nullptr);
                // One hit of 10 leaves 90. A bullet counted twice would leave 80.
                EXPECT_EQ(zombie->HP, 90);
                EXPECT_EQ(l.w.log().count("Hit an enemy"), 1);
                EXPECT_EQ(l.w.log().count("Hit a wall"), 1);
            }
        }
    }
}
