/*
 * Shoots single bullets down separate lanes and checks what each kind of target does to them:
 * whether the bullet is used up, what is logged, which object gets an effect as a child, and
 * whether health or the hit marker changes. Later tests cover the effect's pose and lifetime,
 * levels that lack the effect holder or the enemy component, and the target's own health. Bullets
 * are held through Ref, which reads null once the object is destroyed, so a spent bullet can be
 * tested without touching a dead pointer.
 */
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/GlobalReferences.h"
#include "game/weapons/TargetHealth.h"
#include "game/zombies/Enemy.h"
#include "tests/weapons/GunRange.h"

using json = nlohmann::json;
using lw::SceneObject;
using lw::Vec3;
using lw::test::GunRange;

namespace {

// The range with one of everything a bullet can meet, each in its own lane 4 m apart along x,
// 10 m in front of the start line.
json targets() {
    // The bullet reacts to the tag and collider of the object it strikes, so the barrel carries
    // both on its child Body, not on the parent. The hand is the only trigger here. Marker isn't
    // declared inactive, yet the tests expect it off except just after a hit on a living zombie.
    return json::parse(R"([
        {"name": "Zombie", "tag": "Enemy", "position": [0, 0, 10], "components": [
            {"type": "Enemy", "HP": 100},
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}]},
        {"name": "Hand", "tag": "ZombieHand", "position": [4, 1.3, 10], "components": [
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.28}]},
        {"name": "Someone", "tag": "Player", "position": [8, 0, 10], "components": [
            {"type": "CharacterController", "radius": 0.4, "height": 1.8}]},
        {"name": "Barrel", "position": [12, 0, 10], "children": [
            {"name": "Body", "tag": "ExplosiveBarrel", "position": [0, 0.6, 0], "components": [
                {"type": "BoxCollider", "size": [0.8, 1.2, 0.8]}]}]},
        {"name": "Dummy", "tag": "Target", "position": [16, 1, 10], "components": [
            {"type": "TargetHealth", "health": 100},
            {"type": "BoxCollider", "size": [1, 2, 0.3]}]},
        {"name": "Crate", "tag": "Wall", "position": [20, 1, 10], "components": [
            {"type": "BoxCollider", "size": [1, 2, 1]}]},
        {"name": "Feedback", "components": [{"type": "HitFeedback", "hitMarker": "Feedback/Marker"}], "children": [
            {"name": "Marker"}]}
    ])");
}

// A range bullet with `damage`, fired along +z at 200 m/s in the lane at x, a metre up.
SceneObject* fire(GunRange& r, float x, int damage = 25) {
    SceneObject* b = r->instantiate(*r->content().findTemplate("RangeBullet"), {x, 1.f, 6.f},
                                    lw::Quat::identity());
    b->getComponent<lw::Bullet>()->bulletDamage = damage;
    // An impulse changes velocity by impulse / mass, so 20 giving 200 m/s implies a bullet of mass
    // 0.1. It starts at z = 6, 4 m short of the lane's centre at z = 10.
    b->getComponent<lw::Rigidbody>()->addForce({0, 0, 20}, lw::ForceMode::Impulse);
    return b;
}

}  // namespace

TEST(Bullet, WhatABulletDoesToWhatItHits) {
    struct Case {
        const char* what;
        float lane;
        const char* line;   // logged on the hit, or "" for none
        bool spent;         // the bullet is gone
        const char* marks;  // the object that gets an effect child, or ""
        const char* effect;
    };
    for (const Case& c :
         {Case{"a living zombie", 0, "Hit an enemy", true, "Zombie", "Blood"},
          Case{"a zombie's hand", 4, "", false, "", ""}, Case{"the player", 8, "", false, "", ""},
          Case{"a barrel part with no barrel script", 12, "Hit a Barrel", true, "Barrel/Body",
               "Spark"},
          Case{"a target", 16, "Hit Dummy", true, "Dummy", "Spark"},
          Case{"a wall", 20, "Hit a wall", true, "Crate", "Spark"}}) {
        SCOPED_TRACE(c.what);
        // A new range for each case keeps log counts, effects and health from carrying over
        // between lanes.
        GunRange r({}, {}, targets());
        lw::Ref<SceneObject> bullet = fire(r, c.lane);
        r.w.stepSeconds(0.05);  // 10 m: past the lane's object, short of the range's end wall
        EXPECT_EQ(bullet.get() == nullptr, c.spent);
        // Each known line is counted, not just the expected one, so a bullet that logs a second
        // kind of hit fails too. An empty c.line matches none of them, so all four counts must be
        // 0.
        for (const char* line : {"Hit an enemy", "Hit a Barrel", "Hit a wall", "Hit Dummy"})
            EXPECT_EQ(r.logCount(line), std::string(line) == c.line ? 1 : 0) << line;
        for (const char* name : {"Zombie", "Hand", "Someone", "Barrel/Body", "Dummy", "Crate"}) {
            SceneObject* o = r.at(name);
            // Effects are looked for on all six objects. In the cases with empty marks no name
            // matches, and every object must stay without children.
            const bool marked = std::string(name) == c.marks;
            EXPECT_EQ(o->childCount(), marked ? 1 : 0) << name;
            // EXPECT doesn't stop the test, so the child count is checked again before child(0) is
            // read.
            if (marked && o->childCount() == 1) {
                EXPECT_EQ(o->child(0)->name(), c.effect);
            }
        }
        // The default damage of 25 takes the zombie from 100 to 75. In the other lanes it must
        // keep its 100.
        EXPECT_EQ(r.at("Zombie")->getComponent<lw::Enemy>()->HP, c.lane == 0 ? 75 : 100);
        // The hit marker tells of a hit on a zombie only, and only for a moment.
        EXPECT_EQ(r.at("Feedback/Marker")->activeSelf(), c.lane == 0);
        // Targets are marked, never damaged.
        EXPECT_FLOAT_EQ(r.at("Dummy")->getComponent<lw::TargetHealth>()->health, 100.f);
        // Not spent, it goes on under physics until its lifetime is up: through a trigger,
        // bounced off anything solid.
        if (c.lane == 4) {
            ASSERT_NE(bullet.get(), nullptr);
            // Passing z = 11 puts the bullet beyond the hand, whose sphere ends at 10.28, so the
            // trigger didn't stop it.
            EXPECT_GT(bullet->transform().position().z, 11.f);
        }
        r.w.stepSeconds(0.2);
        EXPECT_FALSE(r.at("Feedback/Marker")->activeSelf()) << "the marker is brief";
    }
}

TEST(Bullet, ADeadZombieBleedsAndStopsTheBulletButTakesNoDamage) {
    GunRange r({}, {}, targets());
    auto* zombie = r.at("Zombie")->getComponent<lw::Enemy>();
    // Only the flag is set and HP stays at 100. That way the test shows that isDead alone blocks
    // the damage and the marker, while the log line and the blood still come.
    zombie->isDead = true;
    lw::Ref<SceneObject> bullet = fire(r, 0);
    r.w.stepSeconds(0.1);
    EXPECT_EQ(bullet.get(), nullptr);
    EXPECT_EQ(zombie->HP, 100);
    EXPECT_EQ(r.logCount("Hit an enemy"), 1);
    EXPECT_FALSE(r.at("Feedback/Marker")->activeSelf()) << "no hit marker for a body already down";
    ASSERT_EQ(r.at("Zombie")->childCount(), 1);
    EXPECT_EQ(r.at("Zombie")->child(0)->name(), "Blood");
}

TEST(Bullet, TheEffectFacesOutOfTheSurfaceAtTheContact) {
    GunRange r({}, {}, targets());
    fire(r, 20);
    r.w.stepSeconds(0.1);
    ASSERT_EQ(r.at("Crate")->childCount(), 1);
    const lw::Transform& fx = r.at("Crate")->child(0)->transform();
    // The crate is 1 m deep and centred on z = 10, so its near face lies at 9.5. The effect's
    // forward axis must point along -z, out of that face.
    EXPECT_NEAR(fx.position().z, 9.5f, 0.05f);  // on the crate's near face
    EXPECT_NEAR(fx.position().x, 20.f, 0.05f);
    EXPECT_LT(fx.forward().z, -0.99f);  // back toward the shooter
    EXPECT_GT(fx.up().y, 0.99f);
}

TEST(Bullet, AnEffectRidesOnAMovingObjectAndGoesWithIt) {
    json extra =
        json::parse(R"([{"name": "Cart", "tag": "Target", "position": [0, 1, 10], "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "BoxCollider", "size": [2, 2, 0.5]}]}])");
    GunRange r({}, {}, extra);
    fire(r, 0);
    r.w.stepSeconds(0.1);
    SceneObject* cart = r.at("Cart");
    ASSERT_EQ(cart->childCount(), 1);
    // The effect is the cart's child, so moving the cart by 3 in x must move the effect's world
    // position by the same 3, and destroying the cart must take the effect along. The Ref lets
    // that last check read null.
    lw::Ref<SceneObject> fx = cart->child(0);
    const Vec3 before = fx->transform().position();
    cart->transform().setPosition(cart->transform().position() + Vec3{3, 0, 0});
    r.w.step();
    EXPECT_NEAR(fx->transform().position().x, before.x + 3.f, 1e-4f);
    r->destroy(cart);
    // The result of destroy is checked after a frame, while destroyImmediate, used elsewhere in
    // these tests, is relied on to act at once.
    r.w.step();
    EXPECT_EQ(fx.get(), nullptr);
}

TEST(Bullet, ALevelWithoutItsEffectsStillCountsTheHit) {
    GunRange r({}, {}, targets());
    // Effects holds the GlobalReferences component. Without it Instance is null and there is no
    // effect to attach, but the bullet must still be spent and the damage of 25 dealt.
    r->destroyImmediate(r.at("Effects"));
    EXPECT_EQ(lw::GlobalReferences::Instance.get(), nullptr);
    lw::Ref<SceneObject> bullet = fire(r, 0);
    r.w.stepSeconds(0.1);
    EXPECT_EQ(bullet.get(), nullptr);
    EXPECT_EQ(r.at("Zombie")->getComponent<lw::Enemy>()->HP, 75);
    EXPECT_EQ(r.at("Zombie")->childCount(), 0);
}

// The tag alone selects the enemy branch, so an object can get there with no Enemy component. The
// hit is still logged, the effect attached and the bullet spent.
TEST(Bullet, AnEnemyTagWithoutAnEnemyIsMarkedAndNothingBreaks) {
    json extra = json::parse(
        R"([{"name": "Scarecrow", "tag": "Enemy", "position": [0, 1, 10], "components": [
        {"type": "BoxCollider", "size": [1, 2, 0.5]}]}])");
    GunRange r({}, {}, extra);
    lw::Ref<SceneObject> bullet = fire(r, 0);
    r.w.stepSeconds(0.1);
    EXPECT_EQ(bullet.get(), nullptr);
    EXPECT_EQ(r.logCount("Hit an enemy"), 1);
    EXPECT_EQ(r.at("Scarecrow")->childCount(), 1);
}

TEST(TargetHealth, GoesOnTheHitThatBringsItToZero) {
    GunRange r({}, {}, targets());
    lw::Ref<lw::TargetHealth> t = r.at("Dummy")->getComponent<lw::TargetHealth>();
    // Four hits of 20 bring 100 down to 20, and the target must survive each one. The fifth lands
    // exactly on 0, so removal has to include zero and not wait for a negative value.
    for (int hit = 1; hit <= 4; ++hit) {
        t->TakeDamage(20.f);
        r.w.step();
        ASSERT_NE(t.get(), nullptr) << hit;
    }
    t->TakeDamage(20.f);  // exactly 0
    r.w.step();
    EXPECT_EQ(t.get(), nullptr);
    EXPECT_EQ(r.w->findActive("Dummy"), nullptr);
}

TEST(GlobalReferences, ASecondHolderRemovesItself) {
    GunRange r({}, {},
               json::parse(R"([{"name": "Spare", "components": [{"type": "GlobalReferences"}]}])"));
    // The duplicate's whole object goes, not just its component, and Instance still names the
    // holder on Effects.
    EXPECT_EQ(r.w->findActive("Spare"), nullptr);
    EXPECT_EQ(lw::GlobalReferences::Instance.get(),
              r.at("Effects")->getComponent<lw::GlobalReferences>());
}
