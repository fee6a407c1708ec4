/*
 * Tests navigation in small worlds built from JSON: mesh building, point queries, reachability,
 * and agents that plan, walk, brake and avoid. The Navigation fixture loads a scene and keeps
 * pointers to its NavMesh and to the zombie's agent; tests set a destination, advance the world
 * frame by frame and look at where the agent ended up. Tests that need their own settings, several
 * scenes or a failing load set up a TestWorld themselves. Services have to be installed and
 * content compiled before the first scene loads, because the checks right after the load already
 * expect a mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/ContentError.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

using json = nlohmann::json;
using namespace lw;
using lw::test::TestWorld;

namespace {

// Size is the full extent around pos, so a floor of height 1 at y = -0.5 has its top at 0, and a
// wall of height 2 at y = 1 stands on it.
json boxNode(const std::string& name, Vec3 pos, Vec3 size) {
    return {{"name", name},
            {"position", {pos.x, pos.y, pos.z}},
            {"components", json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}};
}

// A 30 x 30 floor with a wall across the middle (x from -10 to 10 at z = 0), so the way
// from z = -5 to z = 5 goes round one of its ends; a zombie waits at z = -5.
json level(const std::string& agentExtra = "{}") {
    // Defaults that agentExtra may override key by key: passing {"speed": 6} keeps the
    // acceleration of 20 and the stopping distance of 0.5.
    json agent = json::parse(R"({"type": "NavAgent", "speed": 4, "acceleration": 20, "stoppingDistance": 0.5})");
    agent.update(json::parse(agentExtra));
    return json::array({boxNode("Floor", {0, -0.5f, 0}, {30, 1, 30}), boxNode("Wall", {0, 1, 0}, {20, 2, 0.5f}),
                        {{"name", "Zombie"},
                         {"position", {0, 0, -5}},
                         {"components", json::array({agent, {{"type", "CapsuleCollider"}, {"center", {0, 1, 0}}}})}}});
}

// Leaves height out, so a small vertical settling onto the mesh does not count as movement.
float flatDistance(Vec3 a, Vec3 b) { return Vec3::distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

struct Navigation : ::testing::Test {
    TestWorld w;
    // Neither pointer is owned here: the service and the component belong to the world, and both
    // stay null until load() has run.
    NavMesh* nav = nullptr;
    NavAgent* agent = nullptr;
    void load(const json& objects) {
        w.installServices();
        w.addScene("Level", objects);
        w.compile();
        // A failed ASSERT in a helper leaves only load(), not the calling test, which then goes on
        // with whatever pointers were set so far.
        ASSERT_TRUE(w->loadFirstScene(0));
        nav = w->service<NavMesh>();
        ASSERT_NE(nav, nullptr);
        // A scene without an active "Zombie" leaves agent null, and zombiePos() must not be called
        // then.
        if (SceneObject* z = w->findActive("Zombie")) agent = z->getComponent<NavAgent>();
    }
    Vec3 zombiePos() { return agent->transform().position(); }
};

}  // namespace

TEST_F(Navigation, AnAgentGoesRoundAWallToItsDestination) {
    load(level());
    ASSERT_TRUE(nav->hasMesh());
    ASSERT_TRUE(agent->isOnNavMesh());
    // Infinity is the answer while there is no destination, so it cannot be mistaken for having
    // arrived, as 0 would be.
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    ASSERT_TRUE(agent->setDestination({0, 0, 5}));
    // Before any planning the straight distance stands in for the path.
    EXPECT_NEAR(agent->remainingDistance(), 10.f, 0.3f);

    // first is taken at frame 2, once a path has been planned. last starts huge so that the first
    // comparison, at frame 30, holds whatever the distance is.
    float first = 0.f, last = 1e9f;
    bool shrinking = true;
    float maxAbsX = 0.f;
    for (int frame = 0; frame < 600; ++frame) {
        w.step();
        float r = agent->remainingDistance();
        if (frame == 2) first = r;
        // Sampled every 30 frames with 0.05 of slack, so a small wobble from one frame to the next
        // does not count as the path growing longer.
        if (frame > 2 && frame % 30 == 0) {
            shrinking = shrinking && r < last + 0.05f;
            last = r;
        }
        // Keeps the furthest sideways excursion, the evidence that the agent went round the wall
        // and not through it.
        maxAbsX = std::max(maxAbsX, std::fabs(zombiePos().x));
    }
    // The path round the wall is much longer than the straight line through it.
    EXPECT_GT(first, 20.f);
    EXPECT_TRUE(shrinking);
    EXPECT_GT(maxAbsX, 10.f);  // went past an end of the wall
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.05f);
    EXPECT_LT(Vec3::distance(zombiePos(), {0, 0, 5}), 1.0f);
    EXPECT_LT(agent->velocity().length(), 0.2f);  // stopped there
    EXPECT_NEAR(zombiePos().y, 0.f, 0.01f);        // on the floor, not a cell above it
}

TEST_F(Navigation, AgentsTurnTowardsWhereTheyWalk) {
    load(level());
    ASSERT_TRUE(agent->setDestination({8, 0, -5}));
    w.stepSeconds(1.0);
    Vec3 fwd = agent->transform().forward();
    // A forward x of 0.9 allows about 26 degrees off the x axis.
    EXPECT_GT(fwd.x, 0.9f);
    // The agent still walks with this off. It now heads the opposite way, so any turning would
    // bring forward.x down from its old value.
    agent->updateRotation = false;
    agent->setDestination({-8, 0, -5});
    w.stepSeconds(1.0);
    EXPECT_GT(agent->transform().forward().x, 0.9f);  // still facing the old way
}

TEST_F(Navigation, DisablingAnAgentStopsItWhereItIs) {
    load(level());
    ASSERT_TRUE(agent->setDestination({10, 0, -5}));
    w.stepSeconds(1.0);
    Vec3 at = zombiePos();
    // Makes sure the agent was really under way; otherwise standing still after the disabling
    // would prove nothing.
    EXPECT_GT(at.x, 1.f);
    agent->setEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->setDestination({0, 0, 5}));
    w.stepSeconds(1.0);
    // Compared exactly, not within a tolerance: a disabled agent may not write to its object's
    // position at all.
    EXPECT_EQ(zombiePos(), at);
    // Enabled again it starts from where it stands, with no path.
    agent->setEnabled(true);
    // Coming back onto the mesh does not bring the old destination back, hence the infinite
    // distance and the ten frames without movement.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    w.step(10);
    EXPECT_LT(Vec3::distance(zombiePos(), at), 0.05f);
}

TEST_F(Navigation, StoppedAgentsAndAgentsThatDoNotMoveTheirObject) {
    load(level());
    // Stopping does not refuse a destination: it is accepted and kept, and the agent sets off for
    // it once the flag is cleared, without a second setDestination().
    agent->isStopped = true;
    ASSERT_TRUE(agent->setDestination({10, 0, -5}));
    w.stepSeconds(1.0);
    EXPECT_LT(flatDistance(zombiePos(), {0, 0, -5}), 0.1f);
    agent->isStopped = false;
    // From here agent and object part: nextPosition() is the agent's own place in the simulation,
    // while the transform is left alone.
    agent->updatePosition = false;
    w.stepSeconds(1.0);
    EXPECT_LT(flatDistance(zombiePos(), {0, 0, -5}), 0.1f);  // the object stays
    EXPECT_GT(agent->nextPosition().x, 1.f);                    // the agent walks on
}

TEST_F(Navigation, WarpMovesAgentAndObjectToTheMesh) {
    load(level());
    // Asked for a point one unit above the floor, the warp puts the object down on the mesh, so y
    // comes back near 0 and not 1.
    ASSERT_TRUE(agent->warp({5, 1, 5}));
    EXPECT_NEAR(zombiePos().x, 5.f, 0.01f);
    EXPECT_NEAR(zombiePos().z, 5.f, 0.01f);
    EXPECT_NEAR(zombiePos().y, 0.f, 0.2f);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->warp({100, 0, 100}));
    // NaN compares false with everything and could slip through a plain range check, so each entry
    // point is tried with it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(agent->warp({nan, 0, 0}));
    EXPECT_FALSE(agent->setDestination({0, nan, 0}));
    Vec3 out;
    EXPECT_FALSE(nav->samplePosition({nan, 0, 0}, 1.f, out));
    // The refused warps must leave the agent where it was, still on the mesh.
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(Navigation, SamplePositionFindsTheNearestPointWithinTheRadius) {
    load(level());
    struct Case {
        Vec3 near;
        float radius;
        bool found;
        Vec3 expected;
    };
    // The third case is 5 above the floor with a radius of 2, so nothing is found. At x = 16 the
    // nearest mesh is about 1.5 away, in reach of radius 3 but not of radius 1. For the wall the
    // mesh starts near 0.25 + 0.5 = 0.75 from its middle, within the tolerance of the 0.85 given.
    const Case cases[] = {
        {{3, 1, 3}, 2.f, true, {3, 0, 3}},
        {{3, 0.2f, 3}, 0.5f, true, {3, 0, 3}},
        {{3, 5, 3}, 2.f, false, {}},
        // The floor's edge is eroded by the agent radius (0.5): 15 - 0.5.
        {{16, 0, 0}, 3.f, true, {14.3f, 0, 0}},
        {{16, 0, 0}, 1.f, false, {}},
        {{0, 0, 0}, 1.5f, true, {0, 0, -0.85f}},  // inside the wall: the nearest side
    };
    for (const Case& c : cases) {
        // A point far from any expected one, so a call that returns true without filling out would
        // be noticed.
        Vec3 out{-99, -99, -99};
        bool got = nav->samplePosition(c.near, c.radius, out);
        EXPECT_EQ(got, c.found) << c.near.x << " " << c.near.y << " " << c.near.z << " r " << c.radius;
        if (got && c.found) {
            EXPECT_NEAR(out.x, c.expected.x, 0.3f);
            EXPECT_NEAR(out.y, c.expected.y, 0.2f);
            // Compared without the sign because a point in the middle of the wall is equally near
            // to both sides, and either is a right answer.
            EXPECT_NEAR(std::fabs(out.z), std::fabs(c.expected.z), 0.3f);
        }
    }
}

// Answers are remembered between questions (a wave asks for the player's place once per
// zombie); a new mesh must answer afresh.
TEST_F(Navigation, SamplePositionAnswersFromTheMeshAsItIsNow) {
    load(level());
    Vec3 out;
    ASSERT_TRUE(nav->samplePosition({5, 0.5f, -5}, 2.f, out));
    EXPECT_NEAR(out.y, 0.f, 0.15f);
    // The same question again, so that an answer kept from the first call is checked as well.
    ASSERT_TRUE(nav->samplePosition({5, 0.5f, -5}, 2.f, out));
    EXPECT_NEAR(out.y, 0.f, 0.15f);
    // Raises the floor's top from 0 to 1. The query point at y = 0.5 is midway between the two
    // heights, so the identical question has an answer both before and after the rebuild.
    w->findActive("Floor")->transform().setPosition({0, 0.5f, 0});
    ASSERT_TRUE(nav->build());
    ASSERT_TRUE(nav->samplePosition({5, 0.5f, -5}, 2.f, out));
    EXPECT_NEAR(out.y, 1.f, 0.15f);
}

TEST_F(Navigation, AgentsMadeAfterTheLoadJoinTheMesh) {
    load(level());
    SceneObject* o = w->createObject("Late");
    // The position is set before the component is added, because the agent joins the mesh at the
    // place where its object stands.
    o->transform().setPosition({5, 0, 5});
    auto* late = o->addComponent<NavAgent>();
    EXPECT_TRUE(late->isOnNavMesh());
    EXPECT_TRUE(late->setDestination({-5, 0, 5}));
    // The way is ten units long, so arriving to within 0.6 in four seconds takes an average speed
    // of at least 2.35.
    w.stepSeconds(4.0);
    EXPECT_LT(Vec3::distance(o->transform().position(), {-5, 0, 5}), 0.6f);
}

// A wave larger than the crowd was first made for: every agent joins and walks, and the
// agents already walking when the crowd makes room keep their pace (their speed changes no
// faster than their acceleration allows from one frame to the next).
TEST_F(Navigation, EveryAgentOfABigWaveWalksAndNoneStopsWhenTheCrowdGrows) {
    load(level());
    constexpr int kAgents = 300;
    constexpr float kAcceleration = 20.f;
    const Vec3 goal{0, 0, 10};
    std::vector<NavAgent*> agents;
    std::vector<Vec3> spawned;
    std::vector<float> lastSpeed;
    for (int frame = 0; frame < 120; ++frame) {
        // Twenty join per frame, so all 300 are in after 15 frames, and the later ones arrive
        // while the earlier ones are walking.
        for (int k = 0; k < 20 && static_cast<int>(agents.size()) < kAgents; ++k) {
            int i = static_cast<int>(agents.size());
            // Rows of 25, 1.1 apart in x and 1 in z: agent 30 is column 5 of row 1, at (-7.7,
            // -12). The last row is at z = -2, so they all start on the near side of the wall, and
            // with a radius of 0.3 no two overlap.
            Vec3 at{-13.2f + static_cast<float>(i % 25) * 1.1f, 0.f, -13.f + static_cast<float>(i / 25)};
            SceneObject* o = w->createObject("Walker" + std::to_string(i));
            o->transform().setPosition(at);
            auto* a = o->addComponent<NavAgent>();
            a->radius = 0.3f;
            a->speed = 4.f;
            a->acceleration = kAcceleration;
            ASSERT_TRUE(a->isOnNavMesh()) << "agent " << i << " of " << kAgents << " was left off the crowd";
            agents.push_back(a);
            spawned.push_back(at);
        }
        // Asked again in every frame for the whole wave, so repeating the same goal must not make
        // a walking agent hesitate.
        for (NavAgent* a : agents) ASSERT_TRUE(a->setDestination(goal));
        w.step();
        for (size_t i = 0; i < agents.size(); ++i) {
            float speed = agents[i]->velocity().length();
            // An agent may lose at most 20 / 60 = 0.33 of speed per frame, plus a little for
            // rounding. One made in this frame has no earlier speed and starts its record at 0
            // instead.
            if (i < lastSpeed.size())
                ASSERT_GE(speed, lastSpeed[i] - kAcceleration / 60.f - 1e-3f)
                    << "agent " << i << " braked harder than it can at frame " << frame;
            else
                lastSpeed.push_back(0.f);
            lastSpeed[i] = speed;
        }
    }
    // The last agents joined in frame 14 and have had over a hundred frames to walk, so one still
    // within 0.5 of its start never got going.
    int stuck = 0;
    for (size_t i = 0; i < agents.size(); ++i)
        if (Vec3::distance(agents[i]->transform().position(), spawned[i]) < 0.5f) ++stuck;
    EXPECT_EQ(stuck, 0);
    EXPECT_TRUE(w.log().messages(LogLevel::Error).empty());
}

// Avoidance by distance from the focus: full near it, coarse further out, none beyond; an
// agent just past a border keeps its level until it is a metre past, and without a focus
// every agent is back to full care.
TEST(NavigationAvoidance, AgentsSteerWithLessCareFarFromTheFocus) {
    TestWorld w;
    w.installServices();
    w->content().addSceneJson("Level", {{"objects", level()}});
    // The borders are set here, before the scene loads, so the distances below can be worked out
    // by hand: full care within 5, coarse up to 10, none beyond.
    w->content().setSettings({{"buildList", {"Level"}},
                              {"navigation", {{"avoidanceNear", 5.0}, {"avoidanceFar", 10.0}}}});
    w->content().compileAll();
    ASSERT_TRUE(w->loadFirstScene(0));
    auto* nav = w->service<NavMesh>();
    SceneObject* eye = w->createObject("Eye");
    // Focus and agents share z = -12, so an agent's distance is simply x + 12: the three below
    // stand at 2, 7 and 12.
    eye->transform().setPosition({-12, 0, -12});
    nav->setAvoidanceFocus(eye);
    auto agentAt = [&](float x) {
        SceneObject* o = w->createObject("Agent");
        o->transform().setPosition({x, 0, -12});
        return o->addComponent<NavAgent>();
    };
    NavAgent* nearAgent = agentAt(-10);
    NavAgent* midAgent = agentAt(-5);
    NavAgent* farAgent = agentAt(0);
    // The levels are read after a frame has run, and so again after each warp below.
    w.step();
    EXPECT_EQ(nav->avoidanceLevel(*nearAgent), 0);
    EXPECT_EQ(nav->avoidanceLevel(*midAgent), 1);
    EXPECT_EQ(nav->avoidanceLevel(*farAgent), 2);

    // The order matters, as each result depends on the level before it. At 9.5 and 9.1 the agent
    // keeps level 2, and at 8.5 it is more than a metre inside the border of 10 and drops to 1. At
    // 4.5 it keeps 1, and 3.5 gives 0. Going back out, 5.5 keeps 0 and 6.5 gives 1.
    struct Case {
        float x;  // where the far agent is put next, in turn
        int level;
    } cases[] = {{-2.5f, 2}, {-2.9f, 2}, {-3.5f, 1}, {-7.5f, 1}, {-8.5f, 0}, {-6.5f, 0}, {-5.5f, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(farAgent->warp({c.x, 0, -12}));
        w.step();
        EXPECT_EQ(nav->avoidanceLevel(*farAgent), c.level) << "at " << c.x + 12.f << " m from the focus";
    }
    nav->setAvoidanceFocus(nullptr);
    w.step();
    EXPECT_EQ(nav->avoidanceLevel(*midAgent), 0);
    EXPECT_EQ(nav->avoidanceLevel(*farAgent), 0);
}

TEST(NavigationContent, BadFieldValuesAreNamed) {
    // The expected text starts in the middle of the message, at the end of the field's name; what
    // comes before it is checked separately for the object's name, so the two together cover the
    // message.
    struct Case {
        std::string component;
        std::string expected;
    };
    const Case cases[] = {
        {R"({"type": "NavAgent", "speed": -1})", "speed': must not be negative, got -1"},
        {R"({"type": "NavAgent", "radius": 0})", "radius': must be greater than 0, got 0"},
        {R"({"type": "CapsuleCollider", "direction": 3})", "direction': expected 0 (x), 1 (y) or 2 (z), got 3"},
        {R"({"type": "SphereCollider", "radius": "big"})", "radius': expected a number, got \"big\""},
        {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "size': sizes must not be negative, got [1,-2,1]"},
        {R"({"type": "Rigidbody", "mass": 0})", "mass': must be greater than 0, got 0"},
        {R"({"type": "MeshCollider", "primitive": "Teapot"})",
         "primitive': unknown primitive \"Teapot\" (one of: Plane, Quad, Cube)"},
        {R"({"type": "MeshCollider", "triangles": [0, 1]})",
         "triangles': expected three vertex indices per triangle, got 2"},
        {R"({"type": "CharacterController", "slopeLimit": 120})",
         "slopeLimit': expected degrees from 0 to 90, got 120"},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so a refused scene cannot affect the next one.
        TestWorld w;
        w.addScene("Level", json::array({{{"name", "Thing"}, {"components", json::array({json::parse(c.component)})}}}));
        try {
            // The error has to come from compiling: the scene is never loaded, and no services are
            // installed.
            w.compile();
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const std::exception& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("object 'Thing': field '"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
}

TEST(NavigationSettings, AgentSizeComesFromSettingsAndBadValuesAreReported) {
    TestWorld w;
    w.installServices();
    w->content().addSceneJson("Level", {{"objects", level()}});
    // One good and one bad value side by side: the radius must take effect although the height is
    // refused and falls back to 2.
    w->content().setSettings({{"buildList", {"Level"}},
                              {"navigation", {{"agentRadius", 1.0}, {"agentHeight", "tall"}}}});
    w->content().compileAll();
    ASSERT_TRUE(w->loadFirstScene(0));
    auto* nav = w->service<NavMesh>();
    EXPECT_FLOAT_EQ(nav->settings().agentRadius, 1.f);
    EXPECT_FLOAT_EQ(nav->settings().agentHeight, 2.f);
    EXPECT_TRUE(w.log().contains(
        "settings.json: navigation.agentHeight: expected a number from 0.1 to 20, got \"tall\"; using 2"));
    Vec3 out;
    // The wider agent keeps a metre from the floor's edge.
    EXPECT_FALSE(nav->samplePosition({14.6f, 0, 0}, 0.5f, out));
    // The wider search from 16 does reach the edge; the bounds below leave room for the size of a
    // mesh cell.
    ASSERT_TRUE(nav->samplePosition({16, 0, 0}, 4.f, out));
    EXPECT_LT(out.x, 14.1f);
    EXPECT_GT(out.x, 13.3f);
}

TEST_F(Navigation, AnObjectMovedByCodeTakesItsAgentAlong) {
    load(level());
    ASSERT_TRUE(agent->setDestination({10, 0, -5}));
    w.stepSeconds(0.5);
    // A small push keeps the path; a long jump plans again from the new place.
    agent->transform().translate({0, 0, -0.5f});
    w.step();
    // The push moved the object from z = -5 to about -5.5. An agent that ignored it would still be
    // near -5.
    EXPECT_LT(agent->nextPosition().z, -5.3f);
    EXPECT_TRUE(agent->hasPath());
    agent->transform().setPosition({-10, 0, -10});
    w.step();
    EXPECT_LT(Vec3::distance(agent->nextPosition(), {-10, 0, -10}), 0.2f);
    // From (-10, -10) the goal is about 20.6 units away, some five seconds at speed 4, so eight
    // leave time for planning and braking. The destination is not set again after the jump.
    w.stepSeconds(8.0);
    EXPECT_LT(Vec3::distance(zombiePos(), {10, 0, -5}), 0.7f);
}

TEST(NavigationScenes, EachSceneGetsItsOwnMeshAndKeptAgentsMoveOver) {
    TestWorld w;
    w.installServices();
    // The two floors do not overlap: this one ends at x = 5 and the big one starts at x = 30. A
    // point on one is therefore off the other.
    w.addScene("Small", json::array({boxNode("Floor", {0, -0.5f, 0}, {10, 1, 10}),
                                     {{"name", "Dog"}, {"components", json::array({{{"type", "NavAgent"}}})}}}));
    w.addScene("Big", json::array({boxNode("Floor", {40, -0.5f, 0}, {20, 1, 20})}));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    // Fetched once and used on both sides of the scene change: the service stays and only its mesh
    // is replaced.
    auto* nav = w->service<NavMesh>();
    auto* physics = w->service<PhysicsWorld>();
    SceneObject* dog = w->findActive("Dog");
    w->keepAcrossLoads(dog);
    Vec3 out;
    EXPECT_TRUE(nav->samplePosition({0, 0, 0}, 1.f, out));
    // The ray straight down shows that the floor's collider is there now, so the miss after the
    // change means it went away with its scene.
    EXPECT_TRUE(physics->raycast({0, 5, 0}, {0, -1, 0}));

    ASSERT_TRUE(w->scenes().load("Big"));
    w.step(2);
    EXPECT_FALSE(nav->samplePosition({0, 0, 0}, 1.f, out));
    EXPECT_FALSE(physics->raycast({0, 5, 0}, {0, -1, 0}));
    EXPECT_TRUE(nav->samplePosition({40, 0, 0}, 1.f, out));
    auto* agent = dog->getComponent<NavAgent>();
    EXPECT_FALSE(agent->isOnNavMesh());  // it stands where the old floor was
    // A kept agent that is off the mesh does not find its way back by itself here; the warp puts
    // it on the new floor before it gets a destination.
    ASSERT_TRUE(agent->warp({40, 0, 0}));
    EXPECT_TRUE(agent->setDestination({45, 0, 5}));
    w.stepSeconds(3.0);
    EXPECT_LT(Vec3::distance(dog->transform().position(), {45, 0, 5}), 0.3f);
}

TEST_F(Navigation, FastAgentsBrakeToStopAtTheirStoppingDistance) {
    load(level(R"({"speed": 6, "acceleration": 8, "stoppingDistance": 2})"));
    ASSERT_TRUE(agent->setDestination({12, 0, -5}));
    // Ten units to cover before the stopping distance: 2.25 to speed up, 2.25 to brake and 5.5 at
    // full speed take about 2.4 seconds, so after five the agent has long come to rest.
    w.stepSeconds(5.0);
    // Running at 6 and stopping at 8 per second squared takes 2.25 units: without braking
    // ahead the zombie would end up on the target instead of 2 units short of it.
    float d = Vec3::distance(zombiePos(), {12, 0, -5});
    // Both sides are bounded: less than 1.6 would mean it ran on past its stopping distance, more
    // than 2.1 that it gave up too early.
    EXPECT_GT(d, 1.6f);
    EXPECT_LT(d, 2.1f);
    EXPECT_LT(agent->velocity().length(), 0.1f);
}

TEST(NavigationGeometry, CharactersAndWhatTheyCarryAreNoObstacles) {
    TestWorld w;
    w.installServices();
    w.addScene("Level", json::parse(R"([
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Player", "position": [5, 0, 0], "components": [{"type": "CharacterController"}],
         "children": [{"name": "Gun", "position": [0, 1, 0.5], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 1]}]}]},
        {"name": "Crate", "position": [-5, 0.5, 0], "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]},
        {"name": "Trap", "position": [0, 0.5, 5], "components": [{"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true}]}
    ])"));
    w.compile();
    ASSERT_TRUE(w->loadFirstScene(0));
    auto* nav = w->service<NavMesh>();
    Vec3 out;
    // The gun's collider is at (5, 1, 0.5) in the world, right above this point. Had it or the
    // player been built into the mesh, there would be a hole here that follows nobody once the
    // player walks off.
    ASSERT_TRUE(nav->samplePosition({5, 0, 0.5f}, 0.3f, out));  // under the player and the gun
    ASSERT_TRUE(nav->samplePosition({0, 0, 5}, 0.3f, out));     // under the trigger
    // The crate spans one unit to each side and the agent's radius adds half a unit, so the
    // nearest floor is about 1.5 away. Its top, at y = 1, is out of reach of 0.3 too.
    EXPECT_FALSE(nav->samplePosition({-5, 0, 0}, 0.3f, out));   // the crate is an obstacle
}

TEST(NavigationGeometry, GeometryTooLargeForTheMeshIsAContentErrorNamingTheObject) {
    // Each would crash inside Recast or take gigabytes; each is refused before Recast sees it.
    const json floor = boxNode("Floor", {0, -0.5f, 0}, {30, 1, 30});
    // Within the 4000 m limit, but the lamp at 1000 stretches the height of the mesh beyond the
    // cells it can hold. The shelves are harmless, and the error must name the lamp and not one of
    // them.
    json stack = json::array({floor});
    for (int i = 1; i <= 9; ++i) stack.push_back(boxNode("Shelf" + std::to_string(i), {0, i * 10.f, 0}, {2, 1, 2}));
    stack.push_back(boxNode("Lamp", {0, 1000, 0}, {1, 1, 1}));
    json carpets = json::array();
    // Sixty thin sheets of 90 x 90, a hundredth apart, all covering the same ground. It is the sum
    // of the areas that is too much, and the larger rug has to be the one named.
    for (int i = 0; i < 60; ++i) carpets.push_back(boxNode("Carpet" + std::to_string(i), {0, i * 0.01f, 0}, {90, 0.005f, 90}));
    carpets.push_back(boxNode("Rug", {0, 1, 0}, {160, 0.005f, 160}));
    struct Case {
        std::string what;
        json objects;
        // reason is only a part of the message, so a case can give just the number that matters:
        // 100020 is the ground's centre at 100000 plus half of its 40, and 50000 is half of the
        // wall's length.
        std::string object, reason;
    } cases[] = {
        {"a huge crate", json::array({floor, boxNode("Crate", {3, 1, 3}, {1e9f, 1e9f, 1e9f})}), "Crate",
         "its BoxCollider reaches 500000000 m from the origin; level geometry must lie within 4000 m"},
        {"a far ground", json::array({boxNode("Ground", {0, 0, 1e5f}, {40, 1, 40})}), "Ground", "reaches 100020 m"},
        {"a long wall", json::array({floor, boxNode("Wall", {0, 1, 0}, {100000, 2, 0.5f})}), "Wall", "reaches 50000 m"},
        {"a wall past infinity", json::array({floor, {{"name", "Wall"}, {"scale", {3e38f, 1, 1}},
                                                      {"components", json::array({{{"type", "BoxCollider"}, {"size", {10, 1, 1}}}})}}}),
         "Wall", "infinitely far"},
        {"crates far apart", json::array({floor, boxNode("East", {3000, 0, 3000}, {1, 1, 1})}), "East",
         "more than the 4000000 cells the mesh build may use"},
        {"a tower", stack, "Lamp", "more than the 8191 a navigation mesh can hold"},
        {"floor upon floor", carpets, "Rug", "more than the 8000000 the mesh build may use; this object covers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        w.installServices();
        w.addScene("Level", c.objects);
        // Outside the try: these scenes are valid as content, and the refusal comes only when the
        // load builds the mesh.
        w.compile();
        try {
            w->loadFirstScene(0);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "scenes/Level.json") << e.what();
            EXPECT_EQ(e.objectPath(), c.object) << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        }
        // After a refused build there must be no mesh at all, not one made of the objects that did
        // fit.
        EXPECT_FALSE(w->service<NavMesh>()->hasMesh());
    }
}

// Reachable means a walk on the mesh, not a straight line: round the wall's end is a way,
// into a walled pen there is none, and a point off the mesh is no goal at all.
TEST_F(Navigation, ReachableFollowsTheMeshNotTheStraightLine) {
    json objects = level();
    // The four walls overlap at the corners and close the pen completely. Inside, x runs from 7.5
    // to 12.5 and z from 8.25 to 11.75; less the agent's radius that leaves 8 to 12 and 8.75 to
    // 11.25, and the points tested within it lie in that range.
    for (auto& wall : {boxNode("PenN", {10, 1, 12}, {6, 2, 0.5f}), boxNode("PenS", {10, 1, 8}, {6, 2, 0.5f}),
                       boxNode("PenE", {12.75f, 1, 10}, {0.5f, 2, 4.5f}), boxNode("PenW", {7.25f, 1, 10}, {0.5f, 2, 4.5f})})
        objects.push_back(wall);
    load(objects);
    ASSERT_TRUE(nav->hasMesh());
    EXPECT_TRUE(nav->reachable({0, 0, -5}, {0, 0, 5}));     // round the wall
    EXPECT_TRUE(nav->reachable({-12, 0, -12}, {12, 0, -12}));
    EXPECT_FALSE(nav->reachable({0, 0, -5}, {10, 0, 10}));   // inside the pen
    EXPECT_TRUE(nav->reachable({9, 0, 9.5f}, {11, 0, 10.5f}));  // within it
    EXPECT_FALSE(nav->reachable({0, 0, -5}, {40, 0, 0}));    // off the floor
    EXPECT_FALSE(nav->reachable({0, 0, -5}, {0, 6, 5}, 0.5f));  // high above it
}
