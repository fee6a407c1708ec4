/*
 * Checks that a player's death and the end of a match switch off both gun slots and the aiming
 * dot, and that both events still run in a scene with no weapon manager. The first two tests pass
 * their actors to GunRange as extra objects, so these are in the scene from its first frame. The
 * last test builds its own small world instead.
 */
#include <gtest/gtest.h>

#include "game/player/Player.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/weapons/GunRange.h"

using json = nlohmann::json;
using lw::test::GunRange;

// The player's death and the end of the match put the gun in hand away through the manager.
TEST(GunInHand, DeathPutsTheGunInHandAway) {
    GunRange r(
        {}, {},
        json::parse(R"([{"name": "Hero", "tag": "Player", "components": [{"type": "Player"}]},
                        {"name": "HUD", "components": [{"type": "HUDManager", "middleDot": "HUD/Dot"}], "children": [{"name": "Dot"}]}])"));
    // Slot 1 is drawn first, so the check covers a gun the player switched to.
    r.tap(lw::KeyCode::Alpha2);
    ASSERT_TRUE(r.at("Slots/Gun1")->activeSelf());
    // The state is read straight after the call, so the gun must be put away within TakeDamage and
    // not a frame later.
    r.at("Hero")->getComponent<lw::Player>()->TakeDamage(100);
    EXPECT_FALSE(r.at("Slots/Gun1")->activeSelf());
    EXPECT_FALSE(r.at("Slots/Gun0")->activeSelf());
    EXPECT_FALSE(r.at("HUD/Dot")->activeSelf()) << "the aiming dot goes with the gun";
    // Dead, the trigger fires nothing.
    r.press(0);
    r.w.step(3);
    // The slot's magazine holds 30, so 30 left means three frames of held trigger spent nothing.
    EXPECT_EQ(r.gun(1).bulletsLeft, 30);
}

TEST(GunInHand, TheEndOfTheMatchPutsItAwayUnderTheFade) {
    json extra = json::parse(R"([
        {"name": "Canvas", "components": [{"type": "ScreenFader", "fadeImage": "Canvas/FadeImage", "fadeDuration": 1}],
         "children": [{"name": "FadeImage", "active": false, "components": [{"type": "Image", "color": [0, 0, 0, 0]}]}]},
        {"name": "HUD", "components": [{"type": "HUDManager", "middleDot": "HUD/Dot"}], "children": [{"name": "Dot"}]},
        {"name": "Spawner", "components": [{"type": "ZombieSpawnController", "maxWaves": 1, "currentWave": 1,
                                            "screenFader": "Canvas"}]}])");
    GunRange r({}, {}, extra);
    // With currentWave already at maxWaves, the match is over by the end of the one frame that the
    // GunRange constructor steps.
    ASSERT_TRUE(r.at("Spawner")->getComponent<lw::ZombieSpawnController>()->isMatchEnded());
    EXPECT_FALSE(r.at("Slots/Gun0")->activeSelf());
    EXPECT_FALSE(r.at("Slots/Gun1")->activeSelf());
    EXPECT_FALSE(r.at("HUD/Dot")->activeSelf());
}

TEST(GunInHand, WithoutAManagerDeathAndTheMatchEndStillRun) {
    lw::test::TestWorld w;
    w.addScene("Bare", json::parse(R"([
        {"name": "Hero", "tag": "Player", "components": [{"type": "Player"}]},
        {"name": "Canvas", "components": [{"type": "ScreenFader", "fadeImage": "Canvas/FadeImage", "fadeDuration": 1}],
         "children": [{"name": "FadeImage", "active": false, "components": [{"type": "Image"}]}]},
        {"name": "Spawner", "components": [{"type": "ZombieSpawnController", "maxWaves": 1, "currentWave": 1,
                                            "screenFader": "Canvas"}]}])"));
    w.compile();
    w->loadFirstScene(0);
    // This first frame ends the match; the hero is hurt only afterwards, so each event runs
    // without a manager in turn.
    w.step();
    EXPECT_TRUE(
        w->findActive("Spawner")->getComponent<lw::ZombieSpawnController>()->isMatchEnded());
    auto* hero = w->findActive("Hero")->getComponent<lw::Player>();
    hero->TakeDamage(100);
    EXPECT_TRUE(hero->isDead);
}
