#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/Zombie.h"
#include "game/zombies/ZombieHand.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/TestWorld.h"
#include "tests/zombiebehaviour/HandContactProbe.h"

using nlohmann::json;
using lw::test::TestWorld;

LW_REGISTER_LOCAL_AS(lw::test::HandContactProbe, HandContactProbe) {}

namespace {

// The shipped zombie content (templates, graph, sound manager) in an arena: a floor, a wall
// across the middle that the zombies must walk round, patrol points in the north half and
// a wave of three zombies.
json arena() {
    return json::parse(R"([
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Wall", "tag": "Wall", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider", "size": [28, 3, 1]}]},
      {"name": "Waypoints", "tag": "Waypoints", "children": [
        {"name": "P1", "position": [-9, 0, 15]}, {"name": "P2", "position": [9, 0, 15]},
        {"name": "P3", "position": [-9, 0, 6]}, {"name": "P4", "position": [9, 0, 6]}]},
      {"name": "ZombieSpawner", "position": [0, 0, 11], "components": [{"type": "ZombieSpawnController",
        "zombiePrefab": "Zombie", "bossZombiePrefab": "BossZombie", "initialZombiePerWave": 3, "maxWaves": 1,
        "spawnDelay": 0.5, "waveCooldown": 1000, "bossSpawnWave": 99}]},
      {"name": "SoundManager", "template": "SoundManager"},
      {"name": "Player", "tag": "Player", "position": [0, 0, -60], "components": [
        {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "HandContactProbe"}]}
    ])");
}

struct ShippedArena {
    TestWorld w;
    ShippedArena() {
        w.installServices();
        auto& content = w->content();
        content.load(LW_CONTENT_DIR);
        content.addSceneJson("Arena", {{"objects", arena()}});
        json settings = content.settings();
        settings["buildList"] = json::array({"Arena"});
        content.setSettings(settings);
        content.compileAll();
        EXPECT_TRUE(w->loadFirstScene("Arena"));
    }
    std::vector<lw::Animator*> zombies() {
        std::vector<lw::Animator*> out;
        for (auto* a : w->findAll<lw::Animator>())
            if (a->object().compareTag("Enemy")) out.push_back(a);
        return out;
    }
    int countIn(const std::string& state) {
        auto z = zombies();
        return static_cast<int>(std::count_if(z.begin(), z.end(), [&](auto* a) { return a->isInState(state); }));
    }
};

}  // namespace

TEST(ZombieTemplates, HandsCarryEachTemplatesDamage) {
    ShippedArena a;
    for (const auto& [name, damage] : std::vector<std::pair<std::string, int>>{{"Zombie", 10}, {"BossZombie", 25}}) {
        auto* o = a.w->instantiate(*a.w->content().findTemplate(name), lw::Vec3{0, 0, 15}, lw::Quat::identity());
        auto* zombie = o->getComponent<lw::Zombie>();
        ASSERT_NE(zombie, nullptr) << name;
        ASSERT_NE(zombie->zombieHand.get(), nullptr) << name;
        lw::SceneObject& hand = zombie->zombieHand->object();
        EXPECT_TRUE(hand.compareTag("ZombieHand")) << name;
        ASSERT_NE(hand.getComponent<lw::Collider>(), nullptr) << name;
        EXPECT_TRUE(hand.getComponent<lw::Collider>()->isTrigger) << name;
        EXPECT_EQ(zombie->zombieHand->damage, 0) << name;  // until its first frame
        a.w.step();
        EXPECT_EQ(zombie->zombieHand->damage, damage) << name;
    }
}

// A wave idles, wanders the patrol points, notices a player 15 away behind the wall, runs
// round it and swings at the player: the attack clip carries the hand through the player
// once per run, so each swing starts a new contact.
TEST(ZombieWave, IdlesPatrolsChasesRoundTheWallAndAttacks) {
    ShippedArena a;
    const float dt = 1.f / 60.f;
    a.w.stepSeconds(1.8, dt);  // the wave is out, standing about
    ASSERT_EQ(a.zombies().size(), 3u);
    EXPECT_EQ(a.countIn("Idle"), 3);
    a.w.stepSeconds(3.0, dt);
    EXPECT_EQ(a.countIn("Patrol"), 3);
    for (auto* z : a.zombies()) {
        const lw::Vec3 d = z->getComponent<lw::NavAgent>()->destination();
        EXPECT_TRUE((std::abs(d.x) == 9.f) && (d.z == 15.f || d.z == 6.f)) << d.x << ", " << d.z;
    }

    // The player steps in 15 away from the zombie nearest the middle, on the far side of the wall.
    auto zs = a.zombies();
    auto* nearest = *std::min_element(zs.begin(), zs.end(), [](auto* l, auto* r) {
        return std::abs(l->transform().position().x) < std::abs(r->transform().position().x);
    });
    lw::Vec3 zp = nearest->transform().position();
    lw::SceneObject* player = a.w->findWithTag("Player");
    player->transform().setPosition({zp.x, 0, zp.z - 15.f});
    EXPECT_NEAR((player->transform().position() - zp).length(), 15.f, 0.05f);
    a.w.step();
    a.w.step();
    EXPECT_TRUE(nearest->isInState("Chase")) << nearest->currentStateName();

    auto* probe = player->getComponent<lw::test::HandContactProbe>();
    auto* rec = a.w->service<lw::AudioService>()->recorder();
    ASSERT_NE(rec, nullptr);
    double firstAttack = -1;
    float widest = 0.f;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        a.w.step(1, dt);
        if (firstAttack < 0 && nearest->isInState("Attack")) firstAttack = a.w->time().time();
        if (firstAttack < 0) widest = std::max(widest, std::abs(nearest->transform().position().x));
        // The wall stands between: nobody walks through it.
        for (auto* z : a.zombies()) {
            const lw::Vec3 p = z->transform().position();
            EXPECT_FALSE(std::abs(p.x) < 13.5f && std::abs(p.z) < 0.5f) << p.x << ", " << p.z;
        }
    }
    ASSERT_GE(firstAttack, 0.0) << nearest->currentStateName();
    EXPECT_GT(widest, 14.f);  // round the end of the wall
    EXPECT_LT((nearest->transform().position() - player->transform().position()).length(), 2.5f);

    // Hits come from attacking hands only, each dealing the template's damage, one per
    // run of the 1.1 s attack clip for as long as the player stands in reach.
    ASSERT_GE(probe->hits.size(), 5u);
    EXPECT_GE(probe->hits.front().time, firstAttack);
    std::map<lw::SceneObject*, std::vector<double>> byHand;
    for (auto& h : probe->hits) {
        EXPECT_EQ(h.damage, 10);
        byHand[h.hand].push_back(h.time);
    }
    for (auto& [hand, times] : byHand)
        for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.1, 1.5 / 60.0);

    // What the zombies' shared channel played: steps while they wandered, then the chase
    // and the swings.
    std::vector<std::string> heard;
    for (auto& r : rec->records())
        if (r.sourcePath == "SoundManager/zombieChannel" && (heard.empty() || heard.back() != r.clip)) heard.push_back(r.clip);
    auto at = [&](const std::string& clip) { return std::find(heard.begin(), heard.end(), clip) - heard.begin(); };
    ASSERT_LT(at("ZombieWalking"), static_cast<long>(heard.size()));
    ASSERT_LT(at("ZombieChase"), static_cast<long>(heard.size()));
    ASSERT_LT(at("ZombieAttack"), static_cast<long>(heard.size()));
    EXPECT_LT(at("ZombieWalking"), at("ZombieChase"));
    EXPECT_LT(at("ZombieChase"), at("ZombieAttack"));
    EXPECT_EQ(a.w.log().messages(lw::LogLevel::Warning), std::vector<std::string>{});
    EXPECT_EQ(a.w.log().messages(lw::LogLevel::Error), std::vector<std::string>{});
}

// Every level has someone for its zombies to find: the player object, standing on the
// navigation mesh with its collider, carrying the level's camera at eye height.
TEST(LevelPlayer, EveryLevelHasAPlayerOnTheMeshHoldingTheCamera) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(testing::Message() << "level " << n);
        TestWorld w;
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        ASSERT_TRUE(w->loadFirstScene("Scenes/Level0" + std::to_string(n)));
        lw::SceneObject* player = w->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->name(), "Player");
        auto* body = player->getComponent<lw::CharacterController>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isTrigger);
        lw::SceneObject* camera = player->find("Head/Main Camera");
        ASSERT_NE(camera, nullptr);
        EXPECT_NEAR(camera->transform().position().y - player->transform().position().y, 1.7f, 1e-4f);
        lw::Vec3 on;
        EXPECT_TRUE(w->service<lw::NavMesh>()->samplePosition(player->transform().position(), 0.3f, on));
        lw::SceneObject* waypoints = w->findWithTag("Waypoints");
        ASSERT_NE(waypoints, nullptr);
        EXPECT_GE(waypoints->childCount(), 4);
    }
}
