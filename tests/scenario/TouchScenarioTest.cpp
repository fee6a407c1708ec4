#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/InputScript.h"
#include "engine/core/SceneObject.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::TempDir;

namespace {

const std::string kScript = std::string(LW_FIXTURES_DIR) + "/scripts/Level01Touch.txt";

// The frame of the first log line after `from` that contains `part`, or -1.
int frameOf(const std::string& log, const std::string& part, int from = 0) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos && std::stoi(line.substr(2)) >= from) return std::stoi(line.substr(2));
    return -1;
}
int countLines(const std::string& log, const std::string& part) {
    std::istringstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// When the script does what, as its comments tell.
constexpr int kTake = 100, kTurned = 125, kTurnedBack = 145, kSwitchOut = 150, kSwitchBack = 160;

}  // namespace

// The first level on a phone, through the program with fingers alone: the thumb walks onto
// the ammunition crate with the stick and the TAKE button takes it, the look finger turns the
// view and back, the weapon button swaps to the MP5 and back, the fire button shoots the
// first wave dead, the reload button reloads, and the grenade and throw buttons throw at the
// second wave.
TEST(TouchScenario, ThePlayerWalksTurnsShootsReloadsSwitchesThrowsAndTakesWithFingers) {
    // Fingers only: the phone has no keys and no mouse.
    std::istringstream script(lw::test::readFile(kScript));
    for (std::string line; std::getline(script, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string frame, command;
        words >> frame >> command;
        EXPECT_TRUE(command == "touch" || command == "quit") << line;
    }

    TempDir dir;
    auto r = lw::test::runLastwave({"--headless", "--mobile", "--level", "1", "--prefs", dir.file("prefs.json"),
                                    "--input", kScript});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string& log = r.out;
    EXPECT_GT(frameOf(log, "info Player detected for Ammo!"), 0) << "walked onto the crate";
    EXPECT_EQ(frameOf(log, "info Added 60 ammo! Total now: 180"), kTake) << "the TAKE button";
    EXPECT_EQ(frameOf(log, "info Inactive weapon button clicked - switching weapon"), kSwitchOut);
    EXPECT_EQ(frameOf(log, "info Switching from weapon 0 to weapon 1"), kSwitchOut);
    EXPECT_EQ(frameOf(log, "info Switching from weapon 1 to weapon 0"), kSwitchBack);
    const int firstShot = frameOf(log, "info [AK47] Tembak! Sisa Magazine: 29");
    EXPECT_GT(firstShot, kSwitchBack);
    EXPECT_GE(countLines(log, "info Hit an enemy"), 9) << "three zombies of 100 health, three hits each";
    const int grenade = frameOf(log, "info >>> Tombol Grenade Diklik <<<");
    const int thrown = frameOf(log, "info [Grenade] Thrown. Stock now 1");
    EXPECT_GT(grenade, firstShot);
    EXPECT_GT(thrown, grenade);
    EXPECT_EQ(frameOf(log, "info [GrenadeInventory] Use 1 -> 1"), thrown);
    EXPECT_NEAR(frameOf(log, "info >>> Grenade Explosion Sound Played <<<") - thrown, 180, 1);
    // The reload button, one round short: its own reload, after the one the dry gun did by itself.
    const int reloaded = frameOf(log, "info [AK47] Reload selesai -> Magazine: 30/30, Total: 119");
    EXPECT_GT(reloaded, frameOf(log, "info [AK47] Reload selesai -> Magazine: 30/30, Total: 120"));
    EXPECT_LT(reloaded, grenade);
    EXPECT_EQ(frameOf(log, "Player Died"), -1);
    EXPECT_EQ(countLines(log, " warning "), 0) << log;
    EXPECT_EQ(countLines(log, " error "), 0) << log;
}

// The same script in a world of the test's own (the program's seed and mobile mode), to see
// the player walk and turn and the first wave fall to the gun before any grenade.
TEST(TouchScenario, TheStickWalksTheZoneTurnsAndTheGunClearsTheFirstWave) {
    lw::test::TestWorld t("", 5489u, true);
    t.installServices();
    t->content().load(LW_CONTENT_DIR);
    lw::InputScript script = lw::InputScript::load(kScript);
    t->addFrameStartHook([&] { script.apply(t.world()); });
    t.step();  // the program opens the level from the menu in its first frame
    ASSERT_TRUE(t->loadFirstScene("Scenes/Level01"));
    auto until = [&](int frame) {
        while (t->time().frameCount() < frame) t.step();
    };
    lw::SceneObject* player = t->findWithTag("Player");
    const lw::Vec3 start = player->transform().position();
    auto yaw = [&] {
        lw::Vec3 f = player->transform().forward();
        return std::atan2(f.x, f.z) * 180.f / 3.14159265f;
    };
    until(90);
    const lw::Vec3 walked = player->transform().position() - start;
    EXPECT_LT(walked.x, -2.5f) << "up and to the left";
    EXPECT_GT(walked.z, 2.5f);
    const float before = yaw();
    until(kTurned);
    EXPECT_NEAR(yaw() - before, 10.f, 0.1f) << "40 pixels right at a quarter of a degree each";
    until(kTurnedBack);
    EXPECT_NEAR(yaw(), before, 0.1f);

    auto* spawner = t->findFirst<lw::ZombieSpawnController>();
    ASSERT_NE(spawner, nullptr);
    // Up to the grenade button the gun alone fights: the first wave falls and its cooldown starts.
    bool cleared = false;
    while (!cleared && t->time().frameCount() < 2400) {
        t.step();
        cleared = spawner->currentWave >= 1 && spawner->inCooldown;
    }
    EXPECT_TRUE(cleared);
    EXPECT_EQ(t.log().count(">>> Tombol Grenade Diklik <<<"), 0) << "cleared before any grenade";
    EXPECT_EQ(t.log().count("Player Died"), 0);
}
