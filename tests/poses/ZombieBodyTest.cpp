/*
 * Plays the shipped zombie clips on the shipped body trees and checks where the parts end up. Each
 * test builds a ZombieBody, which writes a reduced copy of the content to a temporary directory,
 * loads it as a scene and exposes the animator. The test then sets animator parameters, advances
 * time by hand with evaluate and measures parts through world, reach and largestAngle. Lengths are
 * mostly scaled by the body's size so that the same bounds serve both templates. The last test
 * also steps the world, because physics has to see the pose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

using nlohmann::json;
using lw::test::TempDir;
using lw::test::TestWorld;

namespace {

json readJson(const std::string& rel) { return json::parse(lw::test::readFile(std::string(LW_CONTENT_DIR) + "/" + rel)); }

// The shipped bodies and clips on their own: the template's parts under an animator with
// the shipped graph, its state behaviours left out so that only the test moves it.
struct ZombieBody {
    // Declared before the world and so destroyed after it: the content files outlive the world
    // that was loaded from them.
    TempDir dir;
    TestWorld w;
    lw::Animator* a = nullptr;
    lw::SceneObject* root = nullptr;
    // Capsule height of the template over 1.8, so a height of 2.7 gives 1.5. It stays 1 when the
    // root has no capsule.
    float size = 1.f;

    // With `handHitBox` the hand keeps its trigger collider and the root a kinematic body,
    // as in the template.
    explicit ZombieBody(const std::string& templ, bool handHitBox = false) {
        json graph = readJson("animators/Zombie.json");
        // Erasing a key that a state lacks does nothing, so states without behaviours pass through
        // unchanged.
        for (auto& s : graph["states"]) s.erase("behaviours");
        lw::test::writeFile(dir.file("animators/Zombie.json"), graph.dump());
        // The copy below does not create missing directories, so the target has to exist first.
        std::filesystem::create_directories(dir.file("clips"));
        for (const char* c : {"Zombie", "BossZombie"})
            std::filesystem::copy(std::string(LW_CONTENT_DIR) + "/clips/" + c + ".json", dir.file(std::string("clips/") + c + ".json"));
        json t = readJson("templates/zombies/" + templ + ".json");
        // The root's own components are not carried into the test scene. Just the clip set name
        // and the capsule height are taken from them, here and in the next loop.
        std::string clips;
        for (auto& c : t["components"])
            if (c["type"] == "Animator") clips = c["clips"].get<std::string>();
        for (auto& c : t["components"])
            if (c["type"] == "CapsuleCollider") size = c["height"].get<float>() / 1.8f;
        // The root gets a fresh Animator and the template's children; other fields of the
        // template's root, such as its tag or layer, are left behind.
        json node = {{"name", "Body"},
                     {"components", json::array({{{"type", "Animator"}, {"controller", "Zombie"}, {"clips", clips}}})},
                     {"children", t["children"]}};
        // Colliders and game components of the parts belong to other systems; the pose
        // only needs the tree.
        std::function<void(json&)> strip = [&](json& n) {
            // Matches by name at any depth, since strip calls itself on the children. The hand
            // loses everything but its sphere colliders; without handHitBox it is stripped like
            // the other parts.
            if (handHitBox && n["name"] == "Hand") {
                json kept = json::array();
                for (auto& c : n["components"])
                    if (c["type"] == "SphereCollider") kept.push_back(c);
                n["components"] = kept;
            } else {
                n.erase("components");
            }
            if (n.contains("children"))
                for (auto& ch : n["children"]) strip(ch);
        };
        for (auto& ch : node["children"]) strip(ch);
        if (handHitBox) node["components"].push_back({{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
        // The game's layer names, which the parts' layers are written in.
        json settings = readJson("settings.json");
        // The build list names one scene, Z, which is the scene that index 0 loads below.
        lw::test::writeFile(dir.file("settings.json"), json{{"buildList", {"Z"}}, {"layers", settings["layers"]}}.dump());
        lw::test::writeFile(dir.file("scenes/Z.json"), json{{"objects", json::array({node})}}.dump());
        w.installServices();
        // Loading reads the directory, so the graph, clips, settings and scene must all be written
        // before this.
        w->content().load(dir.path());
        EXPECT_TRUE(w->loadFirstScene(0));
        root = w->findActive("Body");
        a = root->getComponent<lw::Animator>();
    }

    // The result of find is dereferenced unchecked, so the part must exist in the tree.
    lw::Vec3 world(const std::string& part) { return root->find(part)->transform().position(); }

    // Largest distance a part moves from where it stands at the start, over `seconds`.
    float reach(const std::string& part, float seconds) {
        const lw::Vec3 start = world(part);
        float most = 0.f;
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) {
            a->evaluate(1.f / 60.f);
            most = std::max(most, lw::Vec3::distance(world(part), start));
        }
        return most;
    }
    // Measures the local rotation against identity and not against the pose at the call, so a part
    // that starts out turned counts with that angle. Like reach, it leaves the animator advanced.
    float largestAngle(const std::string& part, float seconds) {
        float most = 0.f;
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) {
            a->evaluate(1.f / 60.f);
            most = std::max(most, lw::Quat::angle(root->find(part)->transform().localRotation(), lw::Quat::identity()));
        }
        return most;
    }
};

}  // namespace

TEST(ZombieBodies, EveryStatePlaysWithoutMistakes) {
    for (const char* templ : {"Zombie", "BossZombie"}) {
        ZombieBody z(templ);
        // Fatal, because the loops below dereference the clip set.
        ASSERT_TRUE(z.a->clips) << templ;
        for (const auto& s : z.a->controller->states)
            EXPECT_NE(z.a->clips->find(s.clip), nullptr) << templ << ": state " << s.name << " clip " << s.clip;
        for (const auto& p : z.a->clips->parts) EXPECT_NE(z.a->part(p), nullptr) << templ << ": part " << p;
        // Breathing: the idle moves the chest but keeps the body standing.
        const lw::Vec3 head = z.world("Head");
        EXPECT_GT(z.reach("Torso", 3.f), 0.005f) << templ;
        // The head is compared once, in the pose left by the 3 seconds that reach has just played.
        EXPECT_LT(lw::Vec3::distance(z.world("Head"), head), 0.3f * z.size) << templ;
        EXPECT_TRUE(z.w.log().messages(lw::LogLevel::Error).empty()) << templ;
    }
}

TEST(ZombieBodies, TheAttackSwingCarriesTheHandHitBox) {
    for (const char* templ : {"Zombie", "BossZombie"}) {
        ZombieBody z(templ);
        z.a->setBool("isChasing", true);
        z.a->evaluate(0.5f);
        z.a->setBool("isAttacking", true);
        z.a->evaluate(0.2f);
        ASSERT_EQ(z.a->currentStateName(), "Attack") << templ;
        EXPECT_GT(z.reach("Hand", 1.4f), 0.35f * z.size) << templ;
        // The arm turns at the shoulder: while it winds up (before the lunge carries the
        // whole body forward) its end moves more than its middle.
        z.a->rebind();
        // Set again after rebind, so that this half does not depend on whether rebind keeps
        // parameters.
        z.a->setBool("isChasing", true);
        z.a->setBool("isAttacking", true);
        // Two tiny evaluations enter Attack with hardly any of its clip played, so the 0.3 seconds
        // measured next fall into the wind-up.
        z.a->evaluate(0.01f);
        z.a->evaluate(0.01f);
        ASSERT_EQ(z.a->currentStateName(), "Attack") << templ;
        const lw::Vec3 hand = z.world("Hand"), arm = z.world("RightArm");
        z.a->evaluate(0.3f);
        // A body that merely slid forward would move both parts equally, a ratio of 1, and fail.
        // If the arm moves 0.1, the hand has to move more than 0.15.
        EXPECT_GT(lw::Vec3::distance(z.world("Hand"), hand), 1.5f * lw::Vec3::distance(z.world("RightArm"), arm)) << templ;
    }
}

TEST(ZombieBodies, TheTwoDeathsFallBackwardsAndToTheSide) {
    for (const char* templ : {"Zombie", "BossZombie"}) {
        for (const char* trigger : {"DIE1", "DIE2"}) {
            // A new body for each trigger, since the pose held after one death would otherwise be
            // the start of the next.
            ZombieBody z(templ);
            const lw::Vec3 head = z.world("Head");
            z.a->evaluate(0.1f);
            z.a->setTrigger(trigger);
            // 240 steps of 1/60 make 4 seconds for the fall to finish.
            for (int i = 0; i < 240; ++i) z.a->evaluate(1.f / 60.f);
            const lw::Vec3 now = z.world("Head");
            const std::string what = std::string(templ) + " " + trigger;
            EXPECT_LT(now.y, 0.45f * z.size) << what << ": lies on the ground";
            if (std::string(trigger) == "DIE1") {
                EXPECT_LT(now.z, head.z - 1.f * z.size) << what << ": backwards";
                EXPECT_LT(std::fabs(now.x - head.x), 0.4f * z.size) << what;
            } else {
                // The absolute value accepts a fall to either side.
                EXPECT_GT(std::fabs(now.x - head.x), 1.f * z.size) << what << ": to the side";
            }
            // It stays down: the clip holds its last pose.
            const lw::Vec3 held = now;
            z.a->evaluate(2.f);
            EXPECT_LT(lw::Vec3::distance(z.world("Head"), held), 1e-3f) << what;
        }
    }
}

TEST(ZombieBodies, TheHurtFlinchReturnsAndTheBossWalksHeavierAndSlower) {
    for (const char* templ : {"Zombie", "BossZombie"}) {
        ZombieBody z(templ);
        z.a->evaluate(0.5f);
        const lw::Vec3 head = z.world("Head");
        z.a->setTrigger("DAMAGE");
        EXPECT_GT(z.reach("Head", 0.2f), 0.05f * z.size) << templ << ": flinches";
        // One more second after the 0.2 measured by reach: 1.2 seconds after the trigger the body
        // must be back in Idle. The looser bound on the head leaves room for the idle's own
        // movement.
        for (int i = 0; i < 60; ++i) z.a->evaluate(1.f / 60.f);
        EXPECT_EQ(z.a->currentStateName(), "Idle") << templ;
        EXPECT_LT(lw::Vec3::distance(z.world("Head"), head), 0.15f * z.size) << templ << ": recovers";
    }
    ZombieBody zombie("Zombie"), boss("BossZombie");
    // Both clip sets use the same clip name, so the lengths compare like with like: a walk of 1
    // second needs a boss walk of more than 1.2.
    const auto* zw = zombie.a->clips->find("zombie_walk");
    const auto* bw = boss.a->clips->find("zombie_walk");
    ASSERT_TRUE(zw && bw);
    EXPECT_GT(bw->length, zw->length * 1.2f);
    for (auto* z : {&zombie, &boss}) {
        z->a->setBool("isPatroling", true);
        z->a->evaluate(0.5f);
        ASSERT_EQ(z->a->currentStateName(), "Patrol");
    }
    // Each call advances its own animator, so the order in which the two sides are evaluated does
    // not matter.
    EXPECT_LT(boss.largestAngle("LeftLeg", 2.f), zombie.largestAngle("LeftLeg", 2.f) - 3.f) << "shorter strides";
}

TEST(ZombieBodies, PhysicsFindsTheHandHitBoxWhereTheSwingTookIt) {
    ZombieBody z("Zombie", true);
    auto* physics = z.w->service<lw::PhysicsWorld>();
    ASSERT_NE(physics, nullptr);
    auto* hand = z.root->find("Hand");
    auto* box = hand->getComponent<lw::Collider>();
    ASSERT_NE(box, nullptr);
    // Taken before the animator moves, as the place the hit box must have left by the end.
    const lw::Vec3 rest = z.world("Hand");
    z.a->setBool("isChasing", true);
    z.a->setBool("isAttacking", true);
    z.a->evaluate(0.01f);
    z.a->evaluate(0.01f);
    z.a->evaluate(0.53f);  // the lunge carries the hand out for the blow
    z.a->setEnabled(false);  // hold the pose while physics catches up
    z.w.step(3);
    const lw::Vec3 raised = z.world("Hand");
    // Keeps the two probes below meaningful: if the hand had hardly moved, its collider could
    // cover both points.
    ASSERT_GT(lw::Vec3::distance(raised, rest), 0.5f);
    // The tiny radius makes this nearly a point test, and comparing with box ignores other
    // colliders found there.
    auto has = [&](lw::Vec3 at) {
        auto hits = physics->overlapSphere(at, 0.02f);
        return std::find(hits.begin(), hits.end(), box) != hits.end();
    };
    EXPECT_TRUE(has(raised));
    EXPECT_FALSE(has(rest));
}
