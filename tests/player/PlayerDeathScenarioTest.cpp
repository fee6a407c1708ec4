#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Format.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/TestWorld.h"

using lw::test::TestWorld;

// The first level as shipped, nobody at the controls: the zombies find the player, their
// swings wear its health down, it dies, and the level waits for a revive instead of
// counting the waves the player did not live to clear.
TEST(PlayerDeathScenario, ZombiesKillAnIdlePlayerAndTheMatchWaitsForARevive) {
    TestWorld w;
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    ASSERT_TRUE(w->loadFirstScene("Scenes/Level01"));
    auto* player = w->findActive("Player")->getComponent<lw::Player>();
    auto* label = w->findByPath("LevelCanvas/HealthLabel")->getComponent<lw::Text>();
    lw::SceneObject* gameOver = w->findByPath("LevelCanvas/GameOverScreen");
    auto* waves = w->findFirst<lw::ZombieSpawnController>();

    std::vector<double> hits;
    std::vector<std::string> labels;
    int lastHP = player->HP;
    double died = -1;
    while (w->time().time() < 90.0 && !player->isDead) {
        w.step();
        if (player->HP != lastHP && !player->isDead) {
            hits.push_back(w->time().time());
            labels.push_back(label->text);
            EXPECT_EQ(label->text, lw::format("HEALTH: {0}", player->HP));
            EXPECT_LT(player->HP, lastHP);
        }
        lastHP = player->HP;
    }
    ASSERT_TRUE(player->isDead) << "nobody came for the player in 90 s";
    died = w->time().time();
    EXPECT_EQ(w.log().count("Player Died"), 1);
    EXPECT_EQ(w.log().count("Player Hit"), static_cast<int>(hits.size()));
    ASSERT_GE(hits.size(), 3u);
    // One hit per swing: the attack clip is 1.1 s long, so the hits of one zombie come that
    // far apart, a train of hits per zombie in reach; several zombies at once interleave
    // their trains (the wave is three, and it comes in close together: two trains may run a
    // few frames apart), never a burst within a frame.
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i] - hits[i - 1], 1.5 / 60);
    int trains = 0;
    for (size_t i = 0; i < hits.size(); ++i)
        trains += std::none_of(hits.begin(), hits.begin() + static_cast<long>(i),
                               [&](double h) { return std::abs(hits[i] - h - 1.1) < 0.05; });
    EXPECT_LE(trains, 3);

    // The game-over screen one second of game time after the killing hit.
    EXPECT_FALSE(gameOver->activeSelf());
    w.stepSeconds(1.0 - 1.5 / 60);
    EXPECT_FALSE(gameOver->activeSelf());
    w.step();
    EXPECT_TRUE(gameOver->activeSelf());
    EXPECT_NEAR(w->time().time() - died, 1.0, 1.0 / 60 + 1e-6);

    // Every remaining zombie falls (as if a grenade had done it): the waves run out while
    // the player is dead, and the match does not end.
    // Counted in frames: a match that did end would freeze game time at the win screen.
    for (int frame = 0; frame < 90 * 60; ++frame) {
        if (frame % 30 == 0)
            for (auto* e : w->findAll<lw::Enemy>())
                if (!e->isDead) e->TakeDamage(10000);
        w.step();
    }
    EXPECT_EQ(waves->currentWave, waves->maxWaves);
    EXPECT_FALSE(waves->isMatchEnded());
    EXPECT_FALSE(w.log().contains("[ZombieSpawnController] All waves completed. Match ended."));
    EXPECT_FALSE(w->findByPath("LevelCanvas/WinScreen")->activeSelf());
    EXPECT_TRUE(gameOver->activeSelf());
    EXPECT_EQ(w->time().timeScale(), 1.f);
}
