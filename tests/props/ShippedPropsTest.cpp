/*
 * Loads the shipped content and checks that its scenes and templates hold the components,
 * references and key settings their scripts rely on. A test builds a fresh world for a scene,
 * already one frame old, finds components by type or tag, then feeds input or damage, steps frames
 * and reads the result. Input and damage take effect through the steps that follow them, so the
 * order of feeding, stepping and checking matters throughout.
 */
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/debug/ClickToMove.h"
#include "game/debug/FrameCounter.h"
#include "game/player/Player.h"
#include "game/props/Bottle.h"
#include "game/props/BrokenBottle.h"
#include "game/props/ExplosiveBarrelScript.h"
#include "game/props/TargetScript.h"
#include "game/util/HighResScreenshot.h"
#include "game/util/SelfDestroyed.h"
#include "game/weapons/AimScript.h"
#include "game/weapons/GunController.h"
#include "game/weapons/TargetHealth.h"
#include "tests/support/TestWorld.h"

using lw::SceneObject;
using lw::test::TestWorld;

namespace {

// One shipped scene, loaded and started.
struct Shipped {
    TestWorld w;
    // EXPECT is used because gtest's ASSERT macros cannot return from a constructor. A scene that
    // fails to load is therefore reported here while the test carries on with the world as it is.
    explicit Shipped(const std::string& scene) {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(w->loadFirstScene(scene)) << scene;
        w.step();
    }
    // The arrow reaches the engine's World (finding, content, time), while `s.w` reaches the test
    // harness (stepping, input, log).
    lw::World* operator->() { return &w.world(); }
};

// No scene is loaded for this, only the settings are read. The fallback is a JSON null, which
// throws when converted to a vector instead of passing for an empty list.
std::vector<std::string> buildList() {
    TestWorld w;
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    return w->content().setting("buildList", nullptr).get<std::vector<std::string>>();
}

// A barrel template as shipped: its wreck's pieces move, its effect ends itself.
void checkBarrel(const lw::ExplosiveBarrelScript& b) {
    EXPECT_TRUE(b.object().compareTag("ExplosiveBarrel"));
    // A failed ASSERT leaves only this helper; the caller's loop goes on to its next barrel.
    ASSERT_NE(b.destroyedBarrelPrefab, nullptr);
    ASSERT_NE(b.explosionPrefab, nullptr);
}

}  // namespace

// Goes by the build list in the settings, so a scene added there is checked without touching this
// test.
TEST(ShippedProps, EverySceneHasTheScreenshotKeyOnAKeyNothingElseUses) {
    const auto scenes = buildList();
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "Range"), scenes.end());
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        Shipped s(scene);
        lw::HighResScreenshot* shot = s->findFirst<lw::HighResScreenshot>();
        // A scene without the component ends the whole test, and the trace names the scene it
        // stopped at.
        ASSERT_NE(shot, nullptr);
        // Space jumps in the levels and the range.
        EXPECT_EQ(shot->ScreenShotKey, lw::KeyCode::F12);
    }
}

TEST(ShippedProps, EveryLevelHasBarrelsOutOfTheStartsReachAndBottlesThatBreak) {
    for (int level = 1; level <= 5; ++level) {
        const std::string scene = "Scenes/Level0" + std::to_string(level);
        SCOPED_TRACE(scene);
        Shipped s(scene);
        const auto barrels = s->findAll<lw::ExplosiveBarrelScript>();
        EXPECT_GE(barrels.size(), 2u);
        const lw::Vec3 start = s->findWithTag("Player")->transform().position();
        for (auto* b : barrels) {
            checkBarrel(*b);
            // The radius is read from each barrel, so one set differently in a scene is judged by
            // its own value: a radius of 6 needs a distance of more than 7.
            EXPECT_GT(lw::Vec3::distance(b->transform().position(), start),
                      b->explosionRadius + 1.f)
                << "a blast must not reach the player where the level starts";
        }
        const auto bottles = s->findAll<lw::Bottle>();
        EXPECT_GE(bottles.size(), 1u);
        for (auto* b : bottles) ASSERT_NE(b->brokenBottlePrefab, nullptr);
    }
    // The templates they are made from.
    Shipped s("Scenes/Level01");
    // Nothing steps the world after these are made, so they are inspected as built, before a
    // SelfDestroyed could remove them.
    auto made = [&](const char* name) {
        return s->instantiate(*s->content().findTemplate(name), {0, 50, 0}, lw::Quat::identity());
    };
    SceneObject* wreck = made("BarrelWreck");
    EXPECT_GE(wreck->childCount(), 3);
    for (SceneObject* piece : wreck->children())
        EXPECT_NE(piece->getComponent<lw::Rigidbody>(), nullptr) << piece->name();
    EXPECT_NE(wreck->getComponent<lw::SelfDestroyed>(), nullptr);
    EXPECT_NE(made("BarrelExplosion")->getComponent<lw::SelfDestroyed>(), nullptr);
    lw::BrokenBottle* broken = made("BrokenBottle")->getComponent<lw::BrokenBottle>();
    ASSERT_NE(broken, nullptr);
    EXPECT_GE(broken->pieces.size(), 4u);
    for (auto& piece : broken->pieces)
        EXPECT_NE(piece->getComponent<lw::Rigidbody>(), nullptr) << piece->name();
}

// Only the first barrel is damaged; the other four have to be set off by the chain.
TEST(ShippedProps, TheRangeRipplesDownItsRowOfBarrelsAndKnocksTheTargetsOver) {
    Shipped s("Range");
    auto row = s->findByPath("Barrels");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->childCount(), 5);
    // Copied as Refs before the blast, because the barrels are destroyed while the test watches:
    // `get()` turns null once one has gone.
    std::vector<lw::Ref<SceneObject>> barrels(row->children().begin(), row->children().end());
    for (size_t i = 1; i < barrels.size(); ++i)
        EXPECT_FLOAT_EQ(lw::Vec3::distance(barrels[i]->transform().position(),
                                           barrels[i - 1]->transform().position()),
                        5.f);
    const auto targets = s->findAll<lw::TargetScript>();
    ASSERT_EQ(targets.size(), 4u);
    for (auto* t : targets) EXPECT_NE(t->getComponent<lw::TargetHealth>(), nullptr);

    barrels.front()->getComponent<lw::ExplosiveBarrelScript>()->TakeDamage(50);
    // -1 stands for a barrel still there. The time is written once, in the first frame the barrel
    // is found gone.
    std::vector<double> gone(barrels.size(), -1);
    // Remembered frame by frame, since a target clears `isHit` when it stands up again and a look
    // at the end could miss it.
    std::vector<bool> knocked(targets.size(), false);
    // 120 frames of 1/60 s give the chain two seconds to run down the row.
    for (int f = 0; f < 120; ++f) {
        s.w.step();
        for (size_t i = 0; i < barrels.size(); ++i)
            if (gone[i] < 0 && !barrels[i].get()) gone[i] = s->time().time();
        for (size_t i = 0; i < targets.size(); ++i)
            if (targets[i]->isHit) knocked[i] = true;
    }
    // A barrel that never went off still has -1 and fails here too.
    for (size_t i = 0; i < barrels.size(); ++i) EXPECT_GT(gone[i], 0) << "barrel " << i + 1;
    EXPECT_GT(gone.back(), gone.front()) << "one after another, not at once";
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_TRUE(knocked[i]) << targets[i]->object().name();
    EXPECT_EQ(s->findFirst<lw::Player>()->HP, 100) << "the firing line is out of reach";
    // Long enough for the last target hit to finish falling, lying and rising.
    s.w.stepSeconds(5.0);
    for (auto* t : targets) EXPECT_EQ(t->stance(), lw::TargetScript::Stance::Standing);
}

TEST(ShippedProps, TheRangeHasItsGunSightsCounterBottlesAndWalker) {
    Shipped s("Range");
    lw::GunController* gun = s->findFirst<lw::GunController>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->playerCamera.get(), lw::Camera::main(s.w.world()));
    lw::AimScript* aim = gun->getComponent<lw::AimScript>();
    ASSERT_NE(aim, nullptr) << "on the gun's model";
    EXPECT_EQ(aim->gunCamera.get(), gun->playerCamera.get());
    EXPECT_NE(aim->aimSound.get(), nullptr);
    EXPECT_NE(gun->hitEffectPrefab, nullptr);
    lw::FrameCounter* counter = s->findFirst<lw::FrameCounter>();
    ASSERT_NE(counter, nullptr);
    s.w.step(3);
    EXPECT_TRUE(counter->label->object().activeInHierarchy());
    // The default step is 1/60 s, so the label must show that frame time. The expected text comes
    // from the counter's own formatter, which keeps its wording out of the test.
    EXPECT_EQ(counter->label->text, lw::FrameCounter::textFor(1.f / 60.f));

    s.w.input().feedKey(lw::KeyCode::K, true);
    s.w.step();
    // Counted in the very frame of the key press: one broken bottle for each of the four on the
    // bench.
    EXPECT_EQ(s->findAll<lw::BrokenBottle>().size(), 4u);

    lw::ClickToMove* walk = s->findFirst<lw::ClickToMove>();
    ASSERT_NE(walk, nullptr);
    lw::NavAgent* agent = walk->getComponent<lw::NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(walk->object().compareTag("Enemy"));
    // The middle button sends it to the ground under the view's centre.
    s.w.input().feedMouseButton(2, true);
    s.w.step();
    EXPECT_TRUE(agent->hasPath());
    // A shot is recognised by its log line, so this text must stay the same as the one the gun
    // writes, or the count is zero whatever happens.
    EXPECT_EQ(s.w.log().count("GunController Update jalan"), 0)
        << "the middle button does not fire";
}

TEST(ShippedProps, EveryLevelHasTheFrameCounterHiddenUntilF3) {
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        Shipped s("Scenes/Level0" + std::to_string(level));
        lw::FrameCounter* counter = s->findFirst<lw::FrameCounter>();
        ASSERT_NE(counter, nullptr);
        s.w.step();
        // Asks for the label's own switch, not its parents', as that is what F3 has to turn on.
        EXPECT_FALSE(counter->label->object().activeSelf());
        s.w.input().feedKey(lw::KeyCode::F3, true);
        s.w.step();
        EXPECT_TRUE(counter->label->object().activeSelf());
    }
}
