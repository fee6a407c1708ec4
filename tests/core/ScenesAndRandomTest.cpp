/*
 * Checks scene switching against a list of three scenes, then the random generator's repeatability
 * and range limits. The fixture loads scene 0 and runs one frame, so the scene tests begin with
 * the main menu live. A load is only a request there, and its effect shows after one or more
 * steps.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "tests/core/Probe.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using lw::test::Probe;
using lw::test::TestWorld;

namespace {
struct Scenes : ::testing::Test {
    TestWorld w;
    void SetUp() override {
        w.addScene("MainMenu", json::parse(R"([{"name": "Keeper", "components": [{"type": "Probe"}]},
                                               {"name": "Menu"}])"));
        // The order of these calls sets the build index: LevelSelect is index 1, which the
        // asynchronous test relies on.
        w.addScene("LevelSelect", json::parse(R"([{"name": "Select"}])"));
        w.addScene("Scenes/Level01", json::parse(R"([{"name": "Ground"}])"));
        w.compile();
        ASSERT_TRUE(w->loadFirstScene(0));
        w.step();
    }
};
}  // namespace

TEST_F(Scenes, CanBeLoadedByNameOrPath) {
    auto& s = w->scenes();
    EXPECT_TRUE(s.canBeLoaded("Scenes/Level01"));
    EXPECT_TRUE(s.canBeLoaded("Level01"));
    EXPECT_TRUE(s.canBeLoaded("MainMenu"));
    // The bare file name works as well as the path, but digits and case must match exactly.
    EXPECT_FALSE(s.canBeLoaded("Scenes/Level1"));
    EXPECT_FALSE(s.canBeLoaded("level01"));
}

TEST_F(Scenes, ASwitchHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    // A Ref tests false once its object is destroyed, so both can be checked after the switch.
    lw::Ref<lw::SceneObject> keeper = w->findActive("Keeper");
    lw::Ref<lw::SceneObject> menu = w->findActive("Menu");
    w->keepAcrossLoads(keeper.get());
    ASSERT_TRUE(w->scenes().load("Level01"));
    EXPECT_TRUE(menu) << "the old scene stays until the frame ends";
    w.step();
    EXPECT_FALSE(menu);
    EXPECT_TRUE(keeper);
    EXPECT_NE(w->findActive("Ground"), nullptr);
    EXPECT_EQ(w->scenes().active()->path, "Scenes/Level01");
    EXPECT_FALSE(w->scenes().load("Nowhere"));
    EXPECT_EQ(w.log().messages(lw::LogLevel::Error).size(), 1u);
}

TEST_F(Scenes, AnAsynchronousLoadTakesAFrameToPrepare) {
    auto op = w->scenes().loadAsync(1);
    EXPECT_FALSE(op->isDone());
    // This step only prepares the scene: progress rises above zero while the old scene stays. The
    // next step makes the switch.
    w.step();
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(w->findActive("Menu"), nullptr);
    EXPECT_GT(op->progress(), 0.f);
    w.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(w->findActive("Select"), nullptr);
    EXPECT_EQ(w->findActive("Menu"), nullptr);
    EXPECT_TRUE(w->scenes().loadAsync(42)->isDone()) << "a bad index is done at once, with an error";
}

TEST(RandomTest, ASeedReplaysTheSameNumbers) {
    lw::Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float x = a.range(-1.f, 1.f);
        EXPECT_EQ(x, b.range(-1.f, 1.f));
        EXPECT_GE(x, -1.f);
        EXPECT_LE(x, 1.f);
        // One difference in 100 draws is enough to tell seeds 7 and 8 apart.
        differs = differs || x != c.range(-1.f, 1.f);
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, SmallIntegerSetsAreEven) {
    lw::Random r(3);
    int counts[2] = {0, 0};
    for (int i = 0; i < 20000; ++i) {
        // The upper bound is exclusive for integers, so range(0, 2) gives 0 or 1.
        int v = r.range(0, 2);
        ASSERT_TRUE(v == 0 || v == 1);
        ++counts[v];
    }
    // The standard deviation of 20000 fair draws is about 71, so 400 allows more than five of
    // them.
    EXPECT_NEAR(counts[0], 10000, 400);
    // An empty range gives back its lower bound.
    EXPECT_EQ(r.range(5, 5), 5);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(r.range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}
