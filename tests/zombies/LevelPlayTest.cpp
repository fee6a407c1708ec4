#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Format.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/GameSounds.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieSpawnController.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestWorld.h"

using lw::test::TestWorld;

namespace {

// The shipped content with every engine service: the main menu brings the level manager,
// which then loads level `n` the way the level menu does.
struct ShippedLevel {
    TestWorld w;
    explicit ShippedLevel(int n) {
        w.installServices();
        w->content().load(LW_CONTENT_DIR);
        EXPECT_TRUE(w->loadFirstScene("MainMenu"));
        w.step();
        w->prefs().setInt("unlockedLevel", n);
        lw::GameManager::I->LoadLevel(n);
        w.step();
    }
    lw::ZombieSpawnController* controller() { return w->findFirst<lw::ZombieSpawnController>(); }
};

// How each level is set up: waves, first wave size, growth, and its bosses.
struct LevelPlan {
    int level;
    std::vector<int> sizes;
    int bossWave;
    int bosses;
};
void PrintTo(const LevelPlan& p, std::ostream* os) { *os << "level " << p.level; }

}  // namespace

class LevelPlay : public ::testing::TestWithParam<LevelPlan> {};

TEST_P(LevelPlay, KillingEveryWaveCompletesTheLevel) {
    const LevelPlan plan = GetParam();
    ShippedLevel lv(plan.level);
    auto* ctl = lv.controller();
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->maxWaves, static_cast<int>(plan.sizes.size()));

    // The floor carries a navigation mesh, the patrol points lie on it and zombies walk it.
    auto* nav = lv.w->service<lw::NavMesh>();
    ASSERT_TRUE(nav && nav->hasMesh());
    lw::SceneObject* waypoints = lv.w->findWithTag("Waypoints");
    ASSERT_NE(waypoints, nullptr);
    EXPECT_GE(waypoints->childCount(), 4);
    for (auto* wp : waypoints->children()) {
        lw::Vec3 on;
        EXPECT_TRUE(nav->samplePosition(wp->transform().position(), 0.3f, on)) << wp->name();
    }
    // The waves gather around a player nobody steers; it must outlive them for the level
    // to end, so it gets health enough for every swing of the five waves.
    auto* player = lv.w->findFirst<lw::Player>();
    ASSERT_NE(player, nullptr);
    player->HP = 1 << 30;
    lv.w.step();  // the level's first frame: the first zombie is out
    ASSERT_FALSE(ctl->currentZombiesAlive.empty());
    EXPECT_TRUE(ctl->currentZombiesAlive[0]->getComponent<lw::NavAgent>()->isOnNavMesh());

    // The countdown stands inside the between-waves banner: seen only while it counts down
    // (the rest of the time its text holds the cooldown's full length, which would read like
    // a count of something under the wave number).
    ASSERT_NE(ctl->cooldownCounterUI.get(), nullptr);
    ASSERT_NE(ctl->WaveOverui.get(), nullptr);
    lw::SceneObject& countdown = ctl->cooldownCounterUI->object();
    lw::SceneObject& banner = ctl->WaveOverui->object();
    EXPECT_TRUE(countdown.isChildOf(&banner));
    int countdownMisShown = 0, countdownFramesSeen = 0;
    bool countdownInside = true;
    auto* ui = lv.w->service<lw::UiSystem>();
    ASSERT_NE(ui, nullptr);

    std::vector<int> sizes;
    int bossesSeen = 0;
    int seenWave = 0;
    const float dt = 1.f / 30.f;
    for (int frame = 0; frame < 30 * 600 && !ctl->isMatchEnded(); ++frame) {
        lv.w.step(1, dt);
        if (countdown.activeInHierarchy() != ctl->inCooldown) ++countdownMisShown;
        if (countdown.activeInHierarchy()) {
            ++countdownFramesSeen;
            auto inner = ui->screenRect(countdown), outer = ui->screenRect(banner);
            countdownInside = countdownInside && inner && outer && outer->contains(inner->min) && outer->contains(inner->max);
        }
        if (ctl->currentWave != seenWave) {
            seenWave = ctl->currentWave;
            sizes.push_back(ctl->currentZombiePerWave);
        }
        // Shoot the wave once all of it is out (killing each one as it comes would clear
        // the wave before its bosses); bosses take a few more hits.
        const int expected = ctl->currentZombiePerWave + (ctl->currentWave == plan.bossWave ? plan.bosses : 0);
        if (static_cast<int>(ctl->currentZombiesAlive.size()) < expected) continue;
        for (auto& ref : std::vector<lw::Ref<lw::Enemy>>(ctl->currentZombiesAlive)) {
            lw::Enemy* e = ref.get();
            if (!e || e->isDead) continue;
            if (e->object().name() == "BossZombie") ++bossesSeen;
            while (!e->isDead) e->TakeDamage(50);
            // The body goes down where it stands, playing one of the deaths.
            EXPECT_FALSE(e->getComponent<lw::NavAgent>()->enabled());
        }
    }
    ASSERT_TRUE(ctl->isMatchEnded());
    EXPECT_EQ(countdownMisShown, 0) << "the countdown is seen exactly while the cooldown runs";
    EXPECT_GT(countdownFramesSeen, 0);
    EXPECT_TRUE(countdownInside) << "the number stands inside its banner";
    EXPECT_FALSE(countdown.activeInHierarchy());
    EXPECT_EQ(sizes, plan.sizes);
    EXPECT_EQ(bossesSeen, plan.bosses);

    auto& log = lv.w.log();
    int boss = log.indexOf(lw::format("[ZombieSpawnController] Boss Zombie spawned at Wave {0}!", plan.bossWave));
    EXPECT_EQ(boss >= 0, plan.bossWave <= static_cast<int>(plan.sizes.size()));
    int complete = log.indexOf(lw::format("[GameManager] CompleteLevel → current={0}, unlockedNow={0}", plan.level));
    int unlock = log.indexOf(lw::format("[GameManager] Unlock Level {0}", plan.level + 1), complete);
    int ended = log.indexOf("[ZombieSpawnController] All waves completed. Match ended.", unlock);
    EXPECT_GE(complete, 0);
    EXPECT_GT(unlock, complete);
    EXPECT_GT(ended, unlock);
    if (boss >= 0) {
        EXPECT_LT(boss, complete);
    }
    EXPECT_EQ(lv.w->prefs().getInt("unlockedLevel", 1), plan.level + 1);

    // The canvas fades for its 7 seconds, then the win screen freezes the game.
    lw::SceneObject* win = lv.w->findByPath("LevelCanvas/WinScreen");
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_TRUE(lv.w->findByPath("LevelCanvas/FadeImage")->activeSelf());
    // Counted in the world's frames: the level-end interstitial holds the world while its
    // card is up, and those steps are not frames of the game.
    const int64_t until = lv.w->time().frameCount() + 30 * 7 + 2;
    while (lv.w->time().frameCount() < until) lv.w.step(1, dt);
    EXPECT_TRUE(win->activeSelf());
    EXPECT_FLOAT_EQ(lv.w->time().timeScale(), 0.f);

    // Headless, the level's sounds were played by their lengths alone: none was made.
    auto* audio = lv.w->service<lw::AudioService>();
    ASSERT_TRUE(audio && audio->recorder());
    EXPECT_FALSE(audio->recorder()->records().empty());
    for (const std::string& n : lw::GameSounds::names()) EXPECT_FALSE(lv.w->content().asset<lw::AudioClip>(n)->made()) << n;

    // The dead zombies' animators went to one of the deaths and stay there.
    for (auto* a : lv.w->findAll<lw::Animator>())
        if (a->object().compareTag("Enemy")) {
            EXPECT_TRUE(a->isInState("Die1") || a->isInState("Die2")) << a->currentStateName();
        }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelPlay,
                         ::testing::Values(LevelPlan{1, {3, 3, 3}, 99, 0},
                                           LevelPlan{2, {3, 4, 6}, 3, 1},
                                           LevelPlan{3, {4, 6, 9, 14}, 4, 1},
                                           LevelPlan{4, {5, 8, 12, 18}, 4, 2},
                                           LevelPlan{5, {5, 10, 20, 40, 80}, 4, 2}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The program itself opens every level from the menu and runs it headless without a
// complaint in its log.
TEST(LevelProgram, EveryLevelRunsInTheProgram) {
    lw::test::TempDir dir;
    for (int n = 1; n <= 5; ++n) {
        const std::string log = dir.file("level" + std::to_string(n) + ".log");
        auto r = lw::test::runLastwave({"--headless", "--level", std::to_string(n), "--seconds", "4", "--prefs",
                                        dir.file("prefs.json"), "--log", log});
        EXPECT_EQ(r.exitCode, 0) << "level " << n << ": " << r.err;
        const std::string text = lw::test::readFile(log);
        EXPECT_NE(text.find(lw::format("[GameManager] Loading scene: Scenes/Level{0:00}", n)), std::string::npos) << text;
        EXPECT_EQ(text.find(" warning "), std::string::npos) << text;
        EXPECT_EQ(text.find(" error "), std::string::npos) << text;
    }
}
