#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundManager.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieHand.h"
#include "game/zombies/ZombiePatrolingState.h"
#include "tests/support/TestWorld.h"

using nlohmann::json;
using lw::test::TestWorld;

namespace {

// A graph of one state carrying one behaviour, with nowhere to go: the test reads the bools
// the behaviour sets instead of watching the animator move.
json oneStateGraph(const json& behaviour, bool chasing = false, bool attacking = false) {
    return {{"parameters",
             {{"isPatroling", "bool"},
              {"isChasing", {{"type", "bool"}, {"default", chasing}}},
              {"isAttacking", {{"type", "bool"}, {"default", attacking}}},
              {"DAMAGE", "trigger"},
              {"DIE1", "trigger"},
              {"DIE2", "trigger"}}},
            {"states", json::array({{{"name", "Only"}, {"behaviours", json::array({behaviour})}}})}};
}

// Without an agent the zombie stays exactly where it is put (an agent settles it onto the
// mesh, a little above the floor), which the distance limits need.
json zombieNode(const json& graph, bool withAgent = true) {
    json components = json::array({{{"type", "Enemy"}}, {{"type", "Animator"}, {"controller", graph}}});
    if (withAgent) components.push_back({{"type", "NavAgent"}, {"speed", 3.5}, {"stoppingDistance", 0.5}});
    return {{"name", "Zombie"}, {"tag", "Enemy"}, {"components", components}};
}

json floorNode() {
    return {{"name", "Floor"},
            {"position", {0, -0.5, 0}},
            {"components", json::array({{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}})}};
}

json soundManagerTemplate() {
    return json::parse(lw::test::readFile(std::string(LW_CONTENT_DIR) + "/templates/audio/SoundManager.json"));
}

// A flat floor with a navigation mesh, the level's sound manager, a player and the zombies
// given as templates "Z0", "Z1"... placed by spawn().
struct Arena {
    TestWorld w;
    lw::SceneObject* player = nullptr;

    explicit Arena(const json& zombie, const json& extra = json::array()) {
        w.installServices();
        w.addTemplate("SoundManager", soundManagerTemplate());
        w.addTemplate("Zombie", zombie);
        json objects = json::array({floorNode(),
                                    {{"name", "SoundManager"}, {"template", "SoundManager"}},
                                    {{"name", "Player"}, {"tag", "Player"}, {"position", {0, 0, -100}}}});
        for (auto& o : extra) objects.push_back(o);
        w.addScene("Arena", objects);
        w.compile();
        EXPECT_TRUE(w->loadFirstScene(0));
        player = w->findWithTag("Player");
    }
    lw::SceneObject* spawn(lw::Vec3 at = {}) {
        return w->instantiate(*w->content().findTemplate("Zombie"), at, lw::Quat::identity());
    }
    lw::AudioSource& channel() { return *lw::SoundManager::Instance->zombieChannel; }
    lw::RecordingAudioBackend& recorder() { return *w->service<lw::AudioService>()->recorder(); }
    std::vector<std::string> zombieChannelClips() {
        std::vector<std::string> clips;
        for (auto& r : recorder().records())
            if (r.sourcePath == "SoundManager/zombieChannel") clips.push_back(r.clip);
        return clips;
    }
};

struct DistanceCase {
    const char* what;
    json behaviour;
    bool chasing, attacking;  // bools before the step
    lw::Vec3 player;
    const char* parameter;
    bool expected;
};

}  // namespace

// Each detection and give-up distance is a strict limit: exactly at it nothing changes.
TEST(ZombieDistances, LimitsAreStrict) {
    const json idle = {{"type", "ZombieIdleState"}, {"idleTime", 100}};
    const json patrol = {{"type", "ZombiePatrolingState"}};
    const json chase = {{"type", "ZombieChasingState"}};
    const json attack = {{"type", "ZombieAttackingState"}};
    const std::vector<DistanceCase> cases = {
        {"idle, exactly 18", idle, false, false, {18, 0, 0}, "isChasing", false},
        {"idle, just inside 18", idle, false, false, {17.99f, 0, 0}, "isChasing", true},
        {"idle, 19 straight overhead", idle, false, false, {0, 19, 0}, "isChasing", false},
        {"idle, 17 straight overhead", idle, false, false, {0, 17, 0}, "isChasing", true},
        {"idle, 12 across and 13 up (17.7 away)", idle, false, false, {12, 13, 0}, "isChasing", true},
        {"idle, 13 across and 13 up (18.4 away)", idle, false, false, {13, 13, 0}, "isChasing", false},
        {"patrol, exactly 18", patrol, false, false, {0, 0, 18}, "isChasing", false},
        {"patrol, just inside 18", patrol, false, false, {0, 0, 17.99f}, "isChasing", true},
        {"patrol, 19 overhead", patrol, false, false, {0, 19, 0}, "isChasing", false},
        {"chase, 20 away keeps on", chase, true, false, {20, 0, 0}, "isChasing", true},
        {"chase, exactly 21 keeps on", chase, true, false, {21, 0, 0}, "isChasing", true},
        {"chase, just beyond 21 gives up", chase, true, false, {21.01f, 0, 0}, "isChasing", false},
        {"chase, exactly 2.5 does not attack", chase, true, false, {2.5f, 0, 0}, "isAttacking", false},
        {"chase, just inside 2.5 attacks", chase, true, false, {2.49f, 0, 0}, "isAttacking", true},
        {"attack, exactly 2.5 goes on", attack, true, true, {0, 0, 2.5f}, "isAttacking", true},
        {"attack, just beyond 2.5 stops", attack, true, true, {0, 0, 2.51f}, "isAttacking", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a(zombieNode(oneStateGraph(c.behaviour, c.chasing, c.attacking), false));
        a.player->transform().setPosition(c.player);
        auto* z = a.spawn();
        a.w.step();
        EXPECT_EQ(z->getComponent<lw::Animator>()->getBool(c.parameter), c.expected);
    }
}

TEST(ZombieIdle, AsksToPatrolOnceItsTimeIsUp) {
    struct Case {
        float idleTime;
        int frames;
        bool patroling;
    };
    // At 60 frames a second: 0 asks in the very first frame; 0.5 s takes its 30th.
    for (const Case c : {Case{0.f, 1, true}, Case{0.5f, 29, false}, Case{0.5f, 31, true}}) {
        SCOPED_TRACE(testing::Message() << c.idleTime << " s after " << c.frames << " frames");
        Arena a(zombieNode(oneStateGraph({{"type", "ZombieIdleState"}, {"idleTime", c.idleTime}})));
        auto* z = a.spawn();
        a.w.step(c.frames);
        EXPECT_EQ(z->getComponent<lw::Animator>()->getBool("isPatroling"), c.patroling);
        EXPECT_FALSE(z->getComponent<lw::Animator>()->getBool("isChasing"));  // the player is far
    }
}

// Every visit to the idle state is a full rest: back from a patrol, a zombie stands its
// idle time again before it sets off.
TEST(ZombieIdle, EachVisitRestsItsFullTime) {
    const json graph = json::parse(R"({
      "parameters": {"isPatroling": "bool", "isChasing": "bool", "isAttacking": "bool",
                     "DAMAGE": "trigger", "DIE1": "trigger", "DIE2": "trigger"},
      "states": [
        {"name": "Idle", "behaviours": [{"type": "ZombieIdleState", "idleTime": 0.5}],
         "transitions": [{"to": "Patrol", "conditions": ["isPatroling"]}]},
        {"name": "Patrol", "behaviours": [{"type": "ZombiePatrolingState", "patrolingTime": 0.25}],
         "transitions": [{"to": "Idle", "conditions": ["!isPatroling"]}]}
      ]})");
    Arena a(zombieNode(graph));
    auto* anim = a.spawn()->getComponent<lw::Animator>();
    // How many frames each stay lasts, in the order of the visits.
    std::vector<std::pair<std::string, int>> stays;
    for (int frame = 0; frame < 150; ++frame) {
        a.w.step();
        const std::string& state = anim->currentStateName();
        if (stays.empty() || stays.back().first != state) stays.emplace_back(state, 0);
        ++stays.back().second;
    }
    ASSERT_GE(stays.size(), 4u);
    EXPECT_EQ(stays[0].first, "Idle");
    EXPECT_EQ(stays[1].first, "Patrol");
    EXPECT_EQ(stays[2].first, "Idle");
    EXPECT_EQ(stays[2].second, stays[0].second);
    EXPECT_NEAR(stays[2].second, 30, 1);  // half a second at 60 frames a second
}

TEST(ZombieFacing, ChasersTiltUpAttackersStayUpright) {
    for (const char* type : {"ZombieChasingState", "ZombieAttackingState"}) {
        SCOPED_TRACE(type);
        Arena a(zombieNode(oneStateGraph({{"type", type}}, true, true)));
        a.player->transform().setPosition({3, 4, 3});  // up on a ledge, ahead and to the right
        auto* z = a.spawn();
        a.w.step();
        const lw::Vec3 f = z->transform().forward();
        EXPECT_NEAR(f.x, f.z, 1e-4f);  // heading 45 degrees, towards the player
        EXPECT_GT(f.x, 0.f);
        if (std::string(type) == "ZombieChasingState")
            EXPECT_NEAR(f.y, 4.f / std::sqrt(34.f), 1e-3f);
        else
            EXPECT_NEAR(f.y, 0.f, 1e-5f);
        EXPECT_NEAR(z->transform().up().y, std::string(type) == "ZombieChasingState" ? std::sqrt(18.f / 34.f) : 1.f, 1e-3f);
    }
}

// The walking clip becomes the channel's own clip and starts a second later; meanwhile the
// channel counts as busy, so neither this zombie nor another schedules it again.
TEST(ZombieSounds, WalkingStartsOneSecondAfterASilentChannelIsFound) {
    const json patrol = zombieNode(oneStateGraph({{"type", "ZombiePatrolingState"}, {"patrolingTime", 100}}));
    Arena a(patrol);
    a.w.step();
    a.recorder().clearRecords();
    a.spawn();
    a.spawn({3, 0, 0});
    a.w.step();
    const double found = a.w->time().time();
    EXPECT_EQ(a.channel().clip, lw::SoundManager::Instance->zombieWalking);
    EXPECT_TRUE(a.channel().isPlaying());
    a.w.stepSeconds(0.95);
    EXPECT_TRUE(a.zombieChannelClips().empty());
    a.w.stepSeconds(0.1);
    ASSERT_EQ(a.zombieChannelClips(), std::vector<std::string>{"ZombieWalking"});
    EXPECT_NEAR(a.recorder().records().back().gameTime - found, 1.0, 1.5 / 60.0);
}

// Whatever a zombie finds sounding on the shared channel, it leaves alone.
TEST(ZombieSounds, AZombieStartsItsSoundOnlyOnASilentChannel) {
    for (const char* type : {"ZombiePatrolingState", "ZombieChasingState", "ZombieAttackingState"}) {
        SCOPED_TRACE(type);
        json behaviour = {{"type", type}};
        if (std::string(type) == "ZombiePatrolingState") behaviour["patrolingTime"] = 100;
        Arena a(zombieNode(oneStateGraph(behaviour, true, true)));
        a.player->transform().setPosition({0, 0, 2});
        a.w.step();
        a.channel().playOneShot(lw::SoundManager::Instance->zombieHurt);  // someone else is groaning
        const lw::AudioClip* before = a.channel().clip;
        a.recorder().clearRecords();
        a.spawn();
        a.w.step(10);
        EXPECT_EQ(a.zombieChannelClips(), std::vector<std::string>{});
        EXPECT_EQ(a.channel().clip, before);
    }
    // And on a silent one each state plays its own sound.
    const std::vector<std::pair<const char*, std::string>> own = {{"ZombieChasingState", "ZombieChase"},
                                                                  {"ZombieAttackingState", "ZombieAttack"}};
    for (const auto& [type, clip] : own) {
        Arena a(zombieNode(oneStateGraph({{"type", type}}, true, true)));
        a.player->transform().setPosition({0, 0, 2});
        a.w.step();
        a.recorder().clearRecords();
        a.spawn();
        a.w.step();
        EXPECT_EQ(a.zombieChannelClips(), std::vector<std::string>{clip}) << type;
    }
}

// One zombie giving up its chase silences the channel for every zombie.
TEST(ZombieSounds, LeavingAStateStopsTheSharedChannel) {
    const json graph = json::parse(R"({
      "parameters": {"isPatroling": "bool", "isChasing": {"type": "bool", "default": true}, "isAttacking": "bool",
                     "DAMAGE": "trigger", "DIE1": "trigger", "DIE2": "trigger"},
      "states": [
        {"name": "Chase", "behaviours": [{"type": "ZombieChasingState"}],
         "transitions": [{"to": "Idle", "conditions": ["!isChasing"]}]},
        {"name": "Idle"}
      ]})");
    Arena a(zombieNode(graph));
    a.player->transform().setPosition({0, 0, 10});
    auto* first = a.spawn();
    a.spawn({0, 0, 1});
    a.w.step();
    ASSERT_TRUE(a.channel().isPlaying());
    first->getComponent<lw::Animator>()->setBool("isChasing", false);
    first->getComponent<lw::Animator>()->evaluate(0.f);  // leaves the chase now
    EXPECT_TRUE(first->getComponent<lw::Animator>()->isInState("Idle"));
    EXPECT_FALSE(a.channel().isPlaying());
}

// Once dead, a zombie still in its chase state no longer steers, turns or roars.
TEST(ZombieChase, ADeadChaserStopsFromItsNextFrame) {
    Arena a(zombieNode(oneStateGraph({{"type", "ZombieChasingState"}}, true)));
    a.player->transform().setPosition({0, 0, 15});
    auto* z = a.spawn({0, 0, -5});
    a.w.stepSeconds(1.0);
    auto* agent = z->getComponent<lw::NavAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 6.f);
    EXPECT_GT(z->transform().position().z, -4.f);  // it runs at the player
    auto* enemy = z->getComponent<lw::Enemy>();
    enemy->TakeDamage(1000);
    ASSERT_TRUE(enemy->isDead);
    a.w.step();
    a.channel().stop();
    a.recorder().clearRecords();
    const lw::Quat facing = z->transform().rotation();
    const lw::Vec3 at = z->transform().position();
    a.player->transform().setPosition({10, 0, 10});
    a.w.step(30);
    EXPECT_TRUE(z->getComponent<lw::Animator>()->isInState("Only"));
    EXPECT_FLOAT_EQ(lw::Quat::dot(z->transform().rotation(), facing), 1.f);
    EXPECT_NEAR((z->transform().position() - at).length(), 0.f, 1e-4f);
    EXPECT_TRUE(a.zombieChannelClips().empty());
}

// Patrol destinations are the waypoints' own children, drawn at random; over a few
// minutes of wandering the zombie heads for each of them.
TEST(ZombiePatrol, HeadsForRandomWaypointsInTurn) {
    const json waypoints = {{"name", "Waypoints"},
                            {"tag", "Waypoints"},
                            {"children",
                             json::array({{{"name", "A"}, {"position", {-8, 0, -8}}},
                                          {{"name", "B"}, {"position", {8, 0, -8}}},
                                          {{"name", "C"}, {"position", {0, 0, 8}},
                                           {"children", json::array({{{"name", "NotAPoint"}, {"position", {5, 0, 0}}}})}}})}};
    Arena a(zombieNode(oneStateGraph({{"type", "ZombiePatrolingState"}, {"patrolingTime", 1000}, {"patrolSpeed", 5}})),
            json::array({waypoints}));
    auto* z = a.spawn();
    a.w.step();
    auto* patrol = z->getComponent<lw::Animator>()->getBehaviour<lw::ZombiePatrolingState>("Only");
    ASSERT_NE(patrol, nullptr);
    ASSERT_EQ(patrol->waypoints().size(), 3u);
    auto* agent = z->getComponent<lw::NavAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 5.f);
    const std::set<std::pair<float, float>> points = {{-8.f, -8.f}, {8.f, -8.f}, {0.f, 8.f}};
    std::set<std::pair<float, float>> chosen;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        const lw::Vec3 d = agent->destination();
        EXPECT_EQ(points.count({d.x, d.z}), 1u) << d.x << ", " << d.z;
        chosen.insert({d.x, d.z});
        a.w.step();
    }
    EXPECT_EQ(chosen, points);
}

// Without patrol points a patrolling zombie stands, still counts its time and still looks.
TEST(ZombiePatrol, WithoutWaypointsItStandsButStillCountsAndLooks) {
    Arena a(zombieNode(oneStateGraph({{"type", "ZombiePatrolingState"}, {"patrolingTime", 0.5}})));
    auto* z = a.spawn();
    auto* anim = z->getComponent<lw::Animator>();
    anim->setBool("isPatroling", true);
    a.w.stepSeconds(0.45);
    EXPECT_TRUE(anim->getBool("isPatroling"));
    EXPECT_FALSE(z->getComponent<lw::NavAgent>()->hasPath());
    a.w.stepSeconds(0.1);
    EXPECT_FALSE(anim->getBool("isPatroling"));
    a.player->transform().setPosition({0, 0, 10});
    a.w.step();
    EXPECT_TRUE(anim->getBool("isChasing"));
    EXPECT_NEAR(z->transform().position().length(), 0.f, 0.01f);
}

// A dead zombie's hand hurts nobody: its hit box is gone by the next frame, whichever state
// the killing hit caught it in, while a living zombie's stays.
TEST(ZombieHandBox, GoesWithTheZombiesDeath) {
    for (const char* type : {"ZombieChasingState", "ZombieAttackingState"}) {
        for (bool dies : {false, true}) {
            SCOPED_TRACE(testing::Message() << type << (dies ? ", killed" : ", hurt"));
            json node = zombieNode(oneStateGraph({{"type", type}}, true, true), false);
            node["components"].push_back({{"type", "Zombie"}, {"zombieHand", "Hand"}, {"zombieDamage", 7}});
            node["children"] = json::array({{{"name", "Hand"},
                                             {"tag", "ZombieHand"},
                                             {"position", {0, 1.3, 0.7}},
                                             {"components", json::array({{{"type", "SphereCollider"}, {"isTrigger", true}},
                                                                         {{"type", "ZombieHand"}}})}}});
            Arena a(node);
            a.player->transform().setPosition({0, 0, 1});
            auto* z = a.spawn();
            a.w.step(5);
            auto* box = z->find("Hand")->getComponent<lw::Collider>();
            EXPECT_TRUE(box->enabled());
            EXPECT_EQ(z->find("Hand")->getComponent<lw::ZombieHand>()->damage, 7);
            z->getComponent<lw::Enemy>()->TakeDamage(dies ? 1000 : 10);
            a.w.step();
            EXPECT_EQ(box->enabled(), !dies);
        }
    }
}
