#include <gtest/gtest.h>

#include <sstream>

#include "app/InputScript.h"
#include "engine/ui/Text.h"
#include "game/hud/HUDManager.h"
#include "game/weapons/GrenadeInventory.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::TempDir;

namespace {

const std::string kScript = std::string(LW_FIXTURES_DIR) + "/scripts/Level01Pickups.txt";

// The frame of the first log line that contains `part`, or -1.
int frameOf(const std::string& log, const std::string& part) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) return std::stoi(line.substr(2));
    return -1;
}

}  // namespace

// The first level through the program: the player walks onto the ammunition crate and the
// medkit and takes them with F, then equips a grenade, throws it at the first wave and the
// blast goes off among the zombies. The log tells each step in order.
TEST(PickupScenario, AmmunitionHealthAndAGrenadeThroughTheProgram) {
    TempDir dir;
    auto r = lw::test::runLastwave(
        {"--headless", "--level", "1", "--prefs", dir.file("prefs.json"), "--input", kScript});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string& log = r.out;
    const int ammoOffered =
        frameOf(log, "info Setting interactText: Press F to pick up Ammo (+60)");
    const int ammoTaken = frameOf(log, "info Added 60 ammo! Total now: 180");
    const int healthOffered =
        frameOf(log, "info Setting interactText: Press F to pick up Health (+40)");
    const int hit = frameOf(log, "info Player Hit");
    const int healed = frameOf(log, "info [ItemPickup] Healed 30 HP");
    const int thrown = frameOf(log, "info [Grenade] Thrown. Stock now 1");
    const int blast = frameOf(log, "info >>> Grenade Explosion Sound Played <<<");
    EXPECT_GT(ammoOffered, 0) << log;
    EXPECT_EQ(ammoTaken, 100) << "the F of frame 100";
    EXPECT_GT(healthOffered, ammoTaken);
    EXPECT_GT(healed, hit);
    EXPECT_EQ(frameOf(log, "info [GrenadeInventory] Use 1 -> 1"), thrown);
    // A 3 s fuse at 60 frames a second; the grenade starts counting in the frame after the
    // throw and the float sum of the steps may take one frame more to reach 3.
    EXPECT_NEAR(blast - thrown, 180, 1);
    EXPECT_EQ(frameOf(log, "Player Died"), -1);
}

// The same script in a world of the test's own, to read the HUD and the wave at each step.
TEST(PickupScenario, TheHudShowsEachStepAndTheBlastClearsTheWave) {
    lw::test::TestWorld t;
    t.installServices();
    t->content().load(LW_CONTENT_DIR);
    lw::InputScript script = lw::InputScript::load(kScript);
    t->addFrameStartHook([&] { script.apply(t.world()); });
    // The program opens the level from the menu in its first frame; so does this.
    t.step();
    ASSERT_TRUE(t->loadFirstScene("Scenes/Level01"));
    auto text = [&](const std::string& path) {
        return t->findByPath("LevelCanvas/HUD/" + path)->getComponent<lw::Text>();
    };
    auto until = [&](int frame) {
        while (t->time().frameCount() < frame) t.step();
    };
    until(95);
    EXPECT_TRUE(text("WalkPrompt")->object().activeSelf());
    EXPECT_EQ(text("WalkPrompt")->text, "Press F to pick up Ammo (+60)");
    EXPECT_EQ(text("WeaponPanel/AmmoText")->text, "30 / 120");
    until(102);
    EXPECT_EQ(text("WeaponPanel/AmmoText")->text, "30 / 180");
    EXPECT_FALSE(text("WalkPrompt")->object().activeSelf());
    until(245);
    EXPECT_EQ(text("WalkPrompt")->text, "Press F to pick up Health (+40)");
    until(252);
    EXPECT_EQ(t->findByPath("LevelCanvas/HealthLabel")->getComponent<lw::Text>()->text,
              "HEALTH: 100");
    EXPECT_EQ(text("WeaponPanel/GrenadeCount")->text, "2");
    until(365);
    EXPECT_FALSE(t->findByPath("LevelCanvas/HUD/MobileUI/FireButton")->activeSelf())
        << "grenade mode";
    until(373);
    EXPECT_EQ(text("WeaponPanel/GrenadeCount")->text, "1");
    auto* spawner = t->findFirst<lw::ZombieSpawnController>();
    ASSERT_NE(spawner, nullptr);
    const size_t wave = spawner->currentZombiesAlive.size();
    EXPECT_EQ(wave, 3u) << "the whole first wave is out";
    until(560);
    for (const auto& z : spawner->currentZombiesAlive) EXPECT_TRUE(z && z->isDead);
    int dead = 0;
    for (auto* e : t->findAll<lw::Enemy>()) dead += e->isDead ? 1 : 0;
    EXPECT_EQ(dead, 3);
    until(570);
    EXPECT_TRUE(spawner->inCooldown) << "the wave is cleared";
}
