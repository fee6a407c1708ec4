/*
 * Runs ZombieSpawnController in small worlds built from JSON and checks wave sizes, spawn times,
 * labels, cooldowns and how a match ends. A Level turns a test's settings into a compiled, loaded
 * scene and keeps a pointer to the controller in it. Nothing moves until a test steps the world,
 * so a test alternates between stepping, killing the listed zombies and reading the controller,
 * the labels or the log. Results hold to about one frame, as the controller is observed only
 * between steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/Format.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/TestWorld.h"

using nlohmann::json;
using lw::test::TestWorld;

namespace {

// Off the origin, with x and z unequal, so zombies spawned around the world's origin or with
// swapped axes fail the distance checks.
const lw::Vec3 kSpawnPoint{10.f, 0.5f, -4.f};

// A level without art: the controller at kSpawnPoint, its labels, a fader over a win
// screen, a weapon panel and the level manager. `settings` are the controller's fields.
struct Level {
    TestWorld w;
    // Points at a component inside `w`, which owns it; use it only while this Level and its scene
    // live.
    lw::ZombieSpawnController* ctl = nullptr;

    // Builds the whole scene before loading it. A ContentError raised on the way leaves through
    // this constructor, and the test of bad templates relies on that.
    explicit Level(json settings, bool withFader = true, bool withManager = true) {
        w.addTemplate("Zombie", {{"name", "Zombie"}, {"tag", "Enemy"}, {"components", json::array({{{"type", "Enemy"}}})}});
        // Has no Enemy component, which makes it the wrong kind of template for a zombie or a
        // boss.
        w.addTemplate("Scarecrow", {{"name", "Scarecrow"}});
        // Its name is how the tests tell bosses from zombies, and its 500 HP shows that the boss
        // template was the one used.
        w.addTemplate("Boss", {{"name", "Boss"}, {"tag", "Enemy"}, {"components", json::array({{{"type", "Enemy"}, {"HP", 500}}})}});
        json controller = {{"type", "ZombieSpawnController"},
                           {"zombiePrefab", "Zombie"},
                           {"bossZombiePrefab", "Boss"},
                           {"currentWaveUI", "Canvas/WaveLabel"},
                           {"cooldownCounterUI", "Canvas/CooldownLabel"},
                           {"WaveOverui", "Canvas/WaveOverLabel"},
                           {"winUI", "Canvas/WinScreen"}};
        if (withFader) controller["screenFader"] = "Canvas";
        // Copied last so that a test's value replaces a default of the same name, including the
        // template names: `zombiePrefab` can become null or "Scarecrow".
        for (auto& [k, v] : settings.items()) controller[k] = v;
        // An explicit array, so that without a fader the Canvas gets an empty component list and
        // not a JSON null.
        json canvasComponents = json::array();
        if (withFader) canvasComponents.push_back({{"type", "ScreenFader"}, {"fadeImage", "Canvas/FadeImage"}, {"fadeDuration", 2.0}});
        json objects = json::array();
        if (withManager)
            objects.push_back({{"name", "GameManager"}, {"components", json::array({{{"type", "GameManager"}, {"currentLevel", 1}}})}});
        // WaveOverLabel and FadeImage start inactive, so seeing them active proves that something
        // turned them on. WinScreen starts active, so finding it hidden after loading proves that
        // it was switched off.
        objects.push_back({{"name", "Canvas"},
                           {"components", canvasComponents},
                           {"children", json::array({
                                            {{"name", "WaveLabel"}, {"components", json::array({{{"type", "Text"}}})}},
                                            {{"name", "CooldownLabel"}, {"components", json::array({{{"type", "Text"}}})}},
                                            {{"name", "WaveOverLabel"}, {"active", false},
                                             {"components", json::array({{{"type", "Text"}, {"text", "Wave cleared"}}})}},
                                            {{"name", "FadeImage"}, {"active", false},
                                             {"components", json::array({{{"type", "Image"}, {"color", {0, 0, 0, 0}}}})}},
                                            {{"name", "WinScreen"}, {"components", json::array({{{"type", "PointerCard"}}})}},
                                        })}});
        objects.push_back({{"name", "WeaponPanel"}});
        objects.push_back({{"name", "Spawner"},
                           {"position", {kSpawnPoint.x, kSpawnPoint.y, kSpawnPoint.z}},
                           {"components", json::array({controller})}});
        // The scene must be added before compile(), and the Spawner can be looked up only once the
        // scene has been loaded.
        w.addScene("Level", objects);
        w.compile();
        EXPECT_TRUE(w->loadFirstScene(0));
        ctl = w->findActive("Spawner")->getComponent<lw::ZombieSpawnController>();
    }

    // Steps until `done` holds or `seconds` of real time have passed; whether it held.
    template <class F>
    bool stepUntil(F done, double seconds = 60.0) {
        // The limit counts real time, so the loop still ends when the time scale is 0 and game
        // time stands still.
        const double end = w->time().realTime() + seconds;
        // `done` is asked before the first step, so a condition that already holds costs no frame.
        // It runs once per frame, which lets callers do work in it, such as killing what has just
        // spawned.
        while (!done()) {
            if (w->time().realTime() > end) return false;
            w.step();
        }
        return true;
    }
    std::string text(const std::string& path) { return w->findByPath(path)->getComponent<lw::Text>()->text; }
    bool active(const std::string& path) { return w->findByPath(path)->activeSelf(); }
    std::vector<lw::Enemy*> enemies() { return w->findAll<lw::Enemy>(); }
    void killListed() {
        // Walks a copy of the list, so the loop stays valid even if a death changes the original.
        // Empty references and the dead are skipped, and 1000 damage is more than a boss's 500 HP.
        for (auto& e : std::vector<lw::Ref<lw::Enemy>>(ctl->currentZombiesAlive))
            if (e && !e->isDead) e->TakeDamage(1000);
    }
    // Runs the level, killing each wave once it has fully spawned, until the match ends;
    // the size of each wave as it starts.
    std::vector<int> playThrough(int maxFrames = 200000) {
        std::vector<int> sizes;
        // Waves are noticed by a change from this value, so the first one is recorded when
        // currentWave goes from 0 to 1.
        int seenWave = 0;
        // The frame cap ends a match that would never finish, so a normal return does not prove
        // the match ended; callers that care check isMatchEnded().
        for (int f = 0; f < maxFrames && !ctl->isMatchEnded(); ++f) {
            w.step();
            if (ctl->currentWave != seenWave) {
                seenWave = ctl->currentWave;
                sizes.push_back(ctl->currentZombiePerWave);
            }
            // currentZombiePerWave leaves out the bosses, which come on top of it. With no zombie
            // template the list stays empty and nothing is killed here.
            if (static_cast<int>(ctl->currentZombiesAlive.size()) >= ctl->currentZombiePerWave) killListed();
        }
        return sizes;
    }
};

// The boss wave of 99 lies beyond the last wave, so no boss appears unless a test sets its own.
json fast() { return {{"spawnDelay", 0.02}, {"waveCooldown", 0.1}, {"bossSpawnWave", 99}}; }

}  // namespace

TEST(ZombieSpawnController, WavesGrowByTheMultiplierRoundingHalvesToEven) {
    struct Case {
        float multiplier;
        std::vector<int> sizes;
    };
    // Each size is the rounded size before it times the multiplier. With 1.25: 5 gives 6.25, so 6;
    // then 7.5, so 8; then 10; then 12.5, which goes to the even 12 where rounding halves up would
    // give 13.
    const std::vector<Case> cases = {
        {2.f, {5, 10, 20, 40, 80}},
        {1.5f, {5, 8, 12, 18, 27}},
        {1.25f, {5, 6, 8, 10, 12}},
        {1.f, {5, 5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        json s = fast();
        s["waveMultiplier"] = c.multiplier;
        Level lv(s);
        EXPECT_EQ(lv.playThrough(), c.sizes) << "multiplier " << c.multiplier;
        EXPECT_TRUE(lv.ctl->isMatchEnded());
        EXPECT_EQ(lv.w.log().count("[ZombieSpawnController] All waves completed. Match ended."), 1);
    }
}

TEST(ZombieSpawnController, ZombiesAppearAtSpawnDelayIntervalsAroundTheController) {
    Level lv({{"bossSpawnWave", 1}, {"bossCount", 2}, {"initialZombiePerWave", 5}});
    std::vector<double> times;
    size_t seen = 0;
    const double start = lv.w->time().time();
    // No zombie is killed, so the second wave cannot start; four seconds cover the last spawn at
    // 2.5 s and would reveal any extra one.
    while (lv.w->time().time() < 4.0) {
        lv.w.step();
        // The first one exists before startNextWave returns: in the very first frame.
        if (times.empty()) {
            ASSERT_EQ(lv.ctl->currentZombiesAlive.size(), 1u);
        }
        // Takes in all that were added during this frame, so two bosses spawned together get the
        // same time.
        for (; seen < lv.ctl->currentZombiesAlive.size(); ++seen) times.push_back(lv.w->time().time() - start);
    }
    ASSERT_EQ(times.size(), 7u);
    const std::vector<double> expected = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 2.5};  // the two bosses together
    // Allows one frame of 1/60 s, since a spawn is seen only after the step it falls in, plus a
    // little for rounding.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1.01 / 60.0) << "zombie " << i;
    for (size_t i = 0; i < 7; ++i) {
        lw::Vec3 p = lv.ctl->currentZombiesAlive[i]->transform().position();
        // The list is in spawn order: 0 to 4 are the wave's zombies, within 1 m on each axis, and
        // 5 and 6 are the bosses, within 2 m.
        const float reach = i < 5 ? 1.f : 2.f;
        EXPECT_LE(std::abs(p.x - kSpawnPoint.x), reach);
        EXPECT_LE(std::abs(p.z - kSpawnPoint.z), reach);
        EXPECT_FLOAT_EQ(p.y, kSpawnPoint.y);
    }
    EXPECT_EQ(lv.ctl->currentZombiesAlive[5]->HP, 500);
    int at = lv.w.log().indexOf("[ZombieSpawnController] Boss Zombie spawned at Wave 1!");
    ASSERT_GE(at, 0);
    EXPECT_NEAR(lv.w.log().entries()[static_cast<size_t>(at)].time, 2.5, 1.01 / 60.0);
}

TEST(ZombieSpawnController, TheBossLineIsWrittenInTheBossWaveOnly) {
    struct Case {
        int bossSpawnWave, bossCount, maxWaves;
        int lines;
        int bosses;
    };
    const std::vector<Case> cases = {
        {2, 2, 3, 1, 2},
        {2, 0, 3, 1, 0},   // no boss, still the line
        {2, -1, 3, 1, 0},
        {4, 2, 3, 0, 0},   // beyond the last wave
    };
    for (const auto& c : cases) {
        json s = fast();
        // With a wave of one, kept at one by the multiplier below, the two bosses alone reach the
        // size at which playThrough kills, so they die although they come after the wave's own
        // zombie.
        s["initialZombiePerWave"] = 1;
        s["waveMultiplier"] = 1;
        s["bossSpawnWave"] = c.bossSpawnWave;
        s["bossCount"] = c.bossCount;
        s["maxWaves"] = c.maxWaves;
        Level lv(s);
        lv.playThrough();
        EXPECT_EQ(lv.w.log().count(lw::format("[ZombieSpawnController] Boss Zombie spawned at Wave {0}!", c.bossSpawnWave)),
                  c.lines);
        int bosses = 0;
        // Searches the world and not the controller's list, so bosses killed during the match are
        // still counted.
        for (auto* e : lv.enemies()) bosses += e->object().name() == "Boss";
        EXPECT_EQ(bosses, c.bosses);
    }
}

TEST(ZombieSpawnController, LabelsShowTheWaveAndACountdownThatNeverGoesBelowZero) {
    Level lv({{"initialZombiePerWave", 1}, {"maxWaves", 2}, {"waveCooldown", 3.0}});
    lv.w.step();
    EXPECT_EQ(lv.text("Canvas/WaveLabel"), "Wave: 1");
    EXPECT_EQ(lv.text("Canvas/CooldownLabel"), "3");
    EXPECT_FALSE(lv.active("Canvas/WaveOverLabel"));
    lv.w.stepSeconds(1.0);
    EXPECT_EQ(lv.text("Canvas/CooldownLabel"), "3");  // not counting while zombies are alive
    lv.killListed();
    std::vector<std::string> shown;
    // 600 frames are about ten seconds, well over the 3 s cooldown, so a wave that never ends
    // fails the test and does not hang it.
    for (int guard = 0; lv.ctl->currentWave == 1 && guard < 600; ++guard) {
        lv.w.step();
        // The step that starts wave 2 also leaves the cooldown, so these two checks hold only
        // while wave 1 is current.
        if (lv.ctl->currentWave == 1) {
            EXPECT_TRUE(lv.active("Canvas/WaveOverLabel"));
            EXPECT_TRUE(lv.ctl->inCooldown);
        }
        const std::string t = lv.text("Canvas/CooldownLabel");
        // Keeps each change of the text once, so a value below zero would appear as an extra entry
        // after "0".
        if (shown.empty() || shown.back() != t) shown.push_back(t);
    }
    // 2.99 shows "3", 0.4 shows "0"; the last frames of the wait would go below zero.
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(lv.text("Canvas/WaveLabel"), "Wave: 2");
    EXPECT_FALSE(lv.active("Canvas/WaveOverLabel"));
    // The countdown still read "0" in the frame that started wave 2; it takes one more frame to
    // return to the full 3.
    lv.w.step();
    EXPECT_EQ(lv.text("Canvas/CooldownLabel"), "3");
    // After the match the labels are left alone. Wave 2 has two zombies: kill them as they
    // come; the cooldown runs once the wave is fully spawned.
    ASSERT_TRUE(lv.stepUntil([&] {
        lv.killListed();
        return !lv.ctl->isSpawning();
    }, 5.0));
    lv.w.stepSeconds(3.5);
    ASSERT_TRUE(lv.ctl->isMatchEnded());
    EXPECT_EQ(lv.text("Canvas/CooldownLabel"), "0");
    EXPECT_FALSE(lv.active("Canvas/WaveOverLabel"));
}

TEST(ZombieSpawnController, AWaveKilledWhileStillSpawningWaitsForTheRestOfIt) {
    // Zombies come at 0, 0.5, 1 and 1.5 s and the bosses at 2 s, well inside the 5 s limit below.
    Level lv({{"initialZombiePerWave", 4}, {"spawnDelay", 0.5}, {"waveCooldown", 1.0}, {"maxWaves", 3},
              {"bossSpawnWave", 1}, {"bossCount", 2}});
    lv.w.step();
    ASSERT_EQ(lv.ctl->currentZombiesAlive.size(), 1u);
    lv.killListed();  // before the second one comes
    lv.w.step();
    EXPECT_FALSE(lv.ctl->inCooldown) << "the rest of the wave is still to come";
    // Kill each zombie as it appears; the bosses come 0.5 s after the fourth.
    ASSERT_TRUE(lv.stepUntil([&] {
        lv.killListed();
        return !lv.ctl->isSpawning();
    }, 5.0));
    EXPECT_EQ(lv.w.log().count("[ZombieSpawnController] Boss Zombie spawned at Wave 1!"), 1);
    EXPECT_FALSE(lv.ctl->inCooldown) << "the bosses are alive";
    lv.killListed();
    lv.w.step(2);
    EXPECT_TRUE(lv.ctl->inCooldown);
    int alive = 0;
    // Looks at every Enemy in the world, so one that had spawned without being listed would have
    // escaped killListed and be counted here.
    for (auto* e : lv.enemies()) alive += !e->isDead;
    EXPECT_EQ(alive, 0) << "nothing of the wave was left untracked";
}

TEST(ZombieSpawnController, NoWavesLeftEndsTheMatchAtOnce) {
    // Covers a start exactly at the last wave and one beyond it; both must end in the first frame
    // without touching currentWave.
    for (int startWave : {2, 3}) {
        Level lv({{"maxWaves", 2}, {"currentWave", startWave}});
        lv.w.step();
        EXPECT_TRUE(lv.ctl->isMatchEnded());
        EXPECT_TRUE(lv.enemies().empty());
        EXPECT_EQ(lv.ctl->currentWave, startWave);
        EXPECT_TRUE(lv.w.log().contains("[ZombieSpawnController] All waves completed. Match ended."));
        EXPECT_TRUE(lv.w.log().contains("[GameManager] Unlock Level 2"));
        // The manager was set to level 1, so winning stores 2. The fallback of 1 makes a value
        // that was never saved fail.
        EXPECT_EQ(lv.w->prefs().getInt("unlockedLevel", 1), 2);
    }
}

TEST(ZombieSpawnController, WithoutAFaderTheWinScreenShowsAtOnceAndTheGameRunsOn) {
    // Starting at the last wave ends the match in the first step, with no zombies to kill.
    Level lv({{"maxWaves", 1}, {"currentWave", 1}}, /*withFader=*/false);
    EXPECT_FALSE(lv.active("Canvas/WinScreen"));  // hidden as the controller is created
    lv.w.input().setCursorLocked(true);
    lv.w.step();
    EXPECT_TRUE(lv.active("Canvas/WinScreen"));
    EXPECT_FALSE(lv.w.input().cursorLocked());
    lv.w.stepSeconds(10.0);
    EXPECT_FLOAT_EQ(lv.w->time().timeScale(), 1.f);
    EXPECT_TRUE(lv.active("WeaponPanel"));
}

TEST(ZombieSpawnController, TheWinScreenFollowsTheFadeInRealTimeAndFreezesTheGame) {
    Level lv({{"initialZombiePerWave", 1}, {"maxWaves", 1}, {"waveCooldown", 1.0}});
    // Half speed: game time and real time part ways.
    lv.w->time().setTimeScale(0.5f);
    lv.w.step();
    lv.killListed();
    ASSERT_TRUE(lv.stepUntil([&] { return lv.ctl->isMatchEnded(); }, 10.0));
    const double endedReal = lv.w->time().realTime();
    EXPECT_FALSE(lv.active("WeaponPanel"));
    EXPECT_TRUE(lv.active("Canvas/FadeImage"));
    EXPECT_FALSE(lv.active("Canvas/WinScreen"));
    // Locked and hidden again after the match has ended, so the checks below prove that the win
    // screen's arrival is what frees the cursor.
    lv.w.input().setCursorLocked(true);
    lv.w.input().setCursorVisible(false);
    ASSERT_TRUE(lv.stepUntil([&] { return lv.active("Canvas/WinScreen"); }, 5.0));
    EXPECT_FALSE(lv.w.input().cursorLocked());  // the buttons are in reach of the mouse
    EXPECT_TRUE(lv.w.input().cursorVisible());
    // At half speed a 2 s fade run on game time would take 4 s of real time and fail here.
    EXPECT_NEAR(lv.w->time().realTime() - endedReal, 2.0, 1.01 / 60.0);  // the fader's duration
    lv.w.step();
    EXPECT_FLOAT_EQ(lv.w->time().timeScale(), 0.f);
    // The match ends once: progress and the log line. (Game time stands still now.)
    lv.w.step(60);
    EXPECT_EQ(lv.w.log().count("[ZombieSpawnController] All waves completed. Match ended."), 1);
    EXPECT_EQ(lv.w.log().count("[GameManager] Unlock Level 2"), 1);
}

TEST(ZombieSpawnController, WithoutAZombieTemplateTheWavesPassEmpty) {
    json s = fast();
    s["zombiePrefab"] = nullptr;
    s["maxWaves"] = 3;
    Level lv(s);
    std::vector<int> sizes = lv.playThrough();
    // The count still doubles from wave to wave though nothing spawns, as it does not depend on
    // the zombies that exist.
    EXPECT_EQ(sizes, (std::vector<int>{5, 10, 20}));
    EXPECT_TRUE(lv.enemies().empty());
    EXPECT_TRUE(lv.ctl->isMatchEnded());
}

TEST(ZombieSpawnController, AZombieGoneWithoutDyingDoesNotHoldUpTheWave) {
    Level lv({{"initialZombiePerWave", 2}, {"spawnDelay", 0.1}, {"waveCooldown", 0.5}, {"maxWaves", 2}});
    lv.w.stepSeconds(0.3);
    ASSERT_EQ(lv.ctl->currentZombiesAlive.size(), 2u);
    // Leaves an entry in the list whose zombie is gone but was never marked dead; the wave must
    // count it as finished.
    lv.w->destroy(&lv.ctl->currentZombiesAlive[0]->object());
    lv.ctl->currentZombiesAlive[1]->TakeDamage(100);
    lv.w.step(2);
    EXPECT_TRUE(lv.ctl->inCooldown);
}

TEST(ZombieSpawnController, ATemplateWithoutEnemyIsAContentError) {
    for (const char* field : {"zombiePrefab", "bossZombiePrefab"}) {
        json s = fast();
        s[field] = "Scarecrow";
        try {
            Level lv(s);
            // Reached only if building the level did not throw.
            ADD_FAILURE() << field << ": no content error";
        } catch (const lw::ContentError& e) {
            EXPECT_EQ(e.objectPath(), "Spawner");
            EXPECT_EQ(e.field(), std::string("ZombieSpawnController.") + field);
            EXPECT_NE(e.reason().find("template 'Scarecrow' has no Enemy"), std::string::npos) << e.what();
        }
    }
}

TEST(ZombieSpawnController, DefaultsRunFiveWavesAndEndOneCooldownAfterTheWaveIsDone) {
    Level lv(json::object());
    std::vector<int> sizes;
    int seenWave = 0, bosses = 0;
    double lastDeath = 0.0;
    // The cap is 300 s. The five waves hold 155 zombies, about 78 s at 0.5 s each, and five
    // cooldowns add 50 s, so a working match ends well before it.
    for (int f = 0; f < 60 * 300 && !lv.ctl->isMatchEnded(); ++f) {
        lv.w.step();
        if (lv.ctl->currentWave != seenWave) sizes.push_back(lv.ctl->currentZombiePerWave);
        seenWave = lv.ctl->currentWave;
        // Wave 4 is complete at 42: its 40 zombies and the two bosses.
        const int due = lv.ctl->currentZombiePerWave + (seenWave == 4 ? 2 : 0);
        // What follows must run once per wave, or the bosses would be counted again and lastDeath
        // would move on. That holds because the list falls below `due` by the frame after the
        // kill.
        if (static_cast<int>(lv.ctl->currentZombiesAlive.size()) < due) continue;
        for (auto& e : lv.ctl->currentZombiesAlive) bosses += e->object().name() == "Boss";
        lv.killListed();
        lastDeath = lv.w->time().time();
    }
    ASSERT_TRUE(lv.ctl->isMatchEnded());
    EXPECT_EQ(sizes, (std::vector<int>{5, 10, 20, 40, 80}));
    EXPECT_EQ(bosses, 2);
    EXPECT_TRUE(lv.w.log().contains("[ZombieSpawnController] Boss Zombie spawned at Wave 4!"));
    // The last zombie died as it appeared: the wave's spawning ends one spawn delay later,
    // then the full cooldown runs.
    EXPECT_NEAR(lv.w->time().time() - lastDeath, 0.5 + 10.0, 2.01 / 60.0);
}
