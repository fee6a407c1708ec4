// The level's figures counted in play: a zombie killed twice over is one kill, no shot is no
// accuracy, and nothing after the end of the match counts.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFigures.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/TestWorld.h"

using lw::LevelFigures;
using lw::test::TestWorld;

TEST(LevelFigures, AKillCountsOnceAndTheClockAndTheCountsStopWithTheMatch) {
    TestWorld w;
    w.installServices();
    w->content().load(LW_CONTENT_DIR);
    w->prefs().setInt("unlockedLevel", 1);
    ASSERT_TRUE(w->loadFirstScene("MainMenu"));
    w.step();
    lw::GameManager::I->LoadLevel(1);
    w.step(2);
    LevelFigures* f = LevelFigures::of(w.world());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kills(), 0);
    EXPECT_EQ(f->accuracyPercent(), -1) << "no shot yet";
    EXPECT_NE(f->text().find("Accuracy -"), std::string::npos);
    auto* ctl = w->findFirst<lw::ZombieSpawnController>();
    ASSERT_TRUE(ctl);
    w.step(30);
    ASSERT_FALSE(ctl->currentZombiesAlive.empty());
    lw::Enemy* zombie = ctl->currentZombiesAlive[0].get();
    zombie->TakeDamage(1000);
    zombie->TakeDamage(1000);  // a grenade on the body
    EXPECT_EQ(f->kills(), 1);
    f->noteShot();
    f->noteShot();
    f->noteShot();
    f->noteHit();
    EXPECT_EQ(f->accuracyPercent(), 33);
    w.stepSeconds(2.0);
    f->finish(2, 3);
    const double length = f->seconds();
    EXPECT_GT(length, 2.0);
    w.stepSeconds(1.0);
    f->noteShot();
    f->noteKill();
    EXPECT_DOUBLE_EQ(f->seconds(), length) << "the clock stopped";
    EXPECT_EQ(f->shots(), 3);
    EXPECT_EQ(f->kills(), 1);
    EXPECT_NE(f->text().find("Kills 1   Waves 2/3   Accuracy 33%"), std::string::npos) << f->text();
}
