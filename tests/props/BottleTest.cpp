/*
 * Breaks bottles with the K key and follows the broken bottles that replace them. Each test builds
 * a PropsWorld from JSON bottles, whose brokenBottlePrefab names a template, sends the key through
 * pressK and then inspects the BrokenBottle components and their pieces. The checks cover the
 * shards' first velocities and later movement, their removal after a minute, and templates that
 * lack a body, the shard script or are not named at all.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "game/props/Bottle.h"
#include "game/props/BrokenBottle.h"
#include "tests/props/PropsWorld.h"

using json = nlohmann::json;
using lw::BrokenBottle;
using lw::SceneObject;
using lw::Vec3;
using lw::test::PropsWorld;

namespace {

// A broken bottle of three shards a hand apart; the shards are loose bodies.
json shards(bool secondHasBody = true) {
    auto shard = [](const std::string& name, float x, bool body) {
        json components = json::array({{{"type", "BoxCollider"}, {"size", {0.05, 0.08, 0.02}}}});
        if (body)
            components.push_back({{"type", "Rigidbody"}, {"mass", 0.05}, {"useGravity", false}});
        return json{{"name", name}, {"position", {x, 0.04, 0}}, {"components", components}};
    };
    // The names in pieces follow the order of the children, so pieces[1] is B, the shard whose
    // body can be left out.
    return {{"name", "Broken"},
            {"components", {{{"type", "BrokenBottle"}, {"pieces", {"A", "B", "C"}}}}},
            {"children",
             {shard("A", -0.3f, true), shard("B", 0.f, secondHasBody), shard("C", 0.3f, true)}}};
}

json bottle(const std::string& name, Vec3 at, const char* broken = "Broken") {
    json b = {{"type", "Bottle"}};
    // With a null name the key is left out altogether, so the bottle starts with whatever the
    // component has by default.
    if (broken) b["brokenBottlePrefab"] = broken;
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", {b}}};
}

json shelf() {
    return json::array(
        {bottle("B1", {-2, 1, 5}), bottle("B2", {0, 1, 5}), bottle("B3", {2, 1, 5})});
}

// The key goes down before the step and up after it, so one frame runs with it held. When this
// returns that frame is over, and its effects can be checked at once.
void pressK(PropsWorld& p) {
    p.w.input().feedKey(lw::KeyCode::K, true);
    p.w.step();
    p.w.input().feedKey(lw::KeyCode::K, false);
}

}  // namespace

TEST(Bottle, KShattersEveryBottleAtOnceAndTheShardsFlyTowardsPositiveXYZ) {
    PropsWorld p(shelf(), {{"Broken", shards()}});
    p.w.step(5);
    EXPECT_EQ(p->findAll<BrokenBottle>().size(), 0u) << "nothing breaks by itself";
    pressK(p);
    for (const char* b : {"B1", "B2", "B3"}) EXPECT_EQ(p.at(b), nullptr) << b;
    const auto broken = p->findAll<BrokenBottle>();
    ASSERT_EQ(broken.size(), 3u) << "all three in the frame of the key";
    for (BrokenBottle* bb : broken) {
        const Vec3 at = bb->transform().position();
        EXPECT_EQ(at.y, 1.f) << "in the bottle's place";
        // A unit quaternion with w equal to 1 has no x, y or z part, so this one value is enough
        // to show no rotation.
        EXPECT_EQ(bb->transform().rotation().w, 1.f) << "unrotated";
        for (const auto& piece : bb->pieces) {
            const Vec3 v = piece->getComponent<lw::Rigidbody>()->velocity();
            EXPECT_GE(v.x, 0.f);
            EXPECT_GE(v.y, 0.f);
            EXPECT_GE(v.z, 0.f);
            EXPECT_LE(v.x, 2.f);
            // Single components may be 0, but not all three together, so no shard is left lying
            // still.
            EXPECT_GT(v.length(), 0.f);
        }
    }
    // Over half a second the shards move off into +x, +y and +z.
    std::vector<Vec3> start;
    // Filled in the same nested order in which the second loop walks the shards, so the running
    // index i pairs each shard with its own start.
    for (BrokenBottle* bb : broken)
        for (const auto& piece : bb->pieces) start.push_back(piece->transform().position());
    p.w.stepSeconds(0.5);
    size_t i = 0;
    for (BrokenBottle* bb : broken)
        for (const auto& piece : bb->pieces) {
            const Vec3 d = piece->transform().position() - start[i++];
            EXPECT_GT(d.x + d.y + d.z, 0.f);
            EXPECT_GE(d.x, -1e-4f);
            EXPECT_GE(d.y, -1e-4f);
            EXPECT_GE(d.z, -1e-4f);
        }
}

TEST(Bottle, TheBrokenBottlesClearThemselvesAMinuteLater) {
    PropsWorld p(shelf(), {{"Broken", shards()}});
    pressK(p);
    const double brokeAt = p->time().time();
    // Stops half a second early to show that nothing is cleared too soon. The loop after it goes
    // frame by frame to catch the moment of removal, and gives up at 61 seconds so that a failure
    // cannot hang the test.
    p.w.stepSeconds(59.5);
    EXPECT_EQ(p->findAll<BrokenBottle>().size(), 3u);
    while (!p->findAll<BrokenBottle>().empty() && p->time().time() < brokeAt + 61) p.w.step();
    EXPECT_TRUE(p->findAll<BrokenBottle>().empty());
    EXPECT_NEAR(p->time().time() - brokeAt, 60.0, 2.0 / 60.0);
    EXPECT_EQ(p->findByPath("Broken/A"), nullptr) << "the shards go with it";
}

TEST(Bottle, TemplatesMissingTheirPartsBreakWithoutCrashing) {
    // A shard without a body stays where it is; the others still fly, with the same values
    // they would have had beside a shard with a body.
    PropsWorld with(shelf(), {{"Broken", shards(true)}}, 7);
    // Same seed and same shelf, so B's missing body is the one difference. If a shard without a
    // body used up no random values, the ones after it would get different velocities and the
    // comparison of C would fail.
    PropsWorld without(shelf(), {{"Broken", shards(false)}}, 7);
    pressK(with);
    pressK(without);
    const auto a = with->findAll<BrokenBottle>();
    const auto b = without->findAll<BrokenBottle>();
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b[i]->pieces[1]->getComponent<lw::Rigidbody>(), nullptr);
        // B is skipped, since in the second world it has no body to ask for a velocity.
        for (int s : {0, 2})
            EXPECT_EQ(
                a[i]->pieces[static_cast<size_t>(s)]->getComponent<lw::Rigidbody>()->velocity(),
                b[i]->pieces[static_cast<size_t>(s)]->getComponent<lw::Rigidbody>()->velocity());
    }

    // A broken template without the shard script, and a bottle without any template.
    PropsWorld odd(
        json::array({bottle("Plain", {0, 1, 5}, "Pieces"), bottle("Bare", {2, 1, 5}, nullptr)}),
        {{"Pieces", json::parse(R"({"name": "Pieces", "children": [{"name": "A"}]})")}});
    pressK(odd);
    EXPECT_EQ(odd.at("Plain"), nullptr);
    EXPECT_EQ(odd.at("Bare"), nullptr);
    EXPECT_NE(odd->findByPath("Pieces/A"), nullptr) << "the pieces lie where the bottle stood";
}
