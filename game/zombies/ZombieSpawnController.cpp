#include "game/zombies/ZombieSpawnController.h"

#include <algorithm>

#include "engine/core/CompileContext.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Format.h"
#include "engine/core/Template.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelFigures.h"
#include "game/flow/ScreenFader.h"
#include "game/hud/HUDManager.h"
#include "game/player/Player.h"
#include "game/weapons/WeaponManager.h"
#include "game/zombies/Enemy.h"

LW_REGISTER_AS(lw::ZombieSpawnController, ZombieSpawnController) {
    using C = lw::ZombieSpawnController;
    t.field("initialZombiePerWave", &C::initialZombiePerWave);
    t.field("currentZombiePerWave", &C::currentZombiePerWave);
    t.field("maxWaves", &C::maxWaves);
    t.field("currentWave", &C::currentWave);
    t.field("spawnDelay", &C::spawnDelay);
    t.field("waveCooldown", &C::waveCooldown);
    t.field("inCooldown", &C::inCooldown);
    t.field("cooldownCounter", &C::cooldownCounter);
    t.field("currentZombiesAlive", &C::currentZombiesAlive);
    t.field("zombiePrefab", &C::zombiePrefab, lw::ZombieSpawnController::requireEnemy);
    t.field("bossZombiePrefab", &C::bossZombiePrefab, lw::ZombieSpawnController::requireEnemy);
    t.field("bossSpawnWave", &C::bossSpawnWave);
    t.field("bossCount", &C::bossCount);
    t.field("WaveOverui", &C::WaveOverui);
    t.field("cooldownCounterUI", &C::cooldownCounterUI);
    t.field("currentWaveUI", &C::currentWaveUI);
    t.field("winUI", &C::winUI);
    t.field("screenFader", &C::screenFader);
    t.field("waveMultiplier", &C::waveMultiplier);
}

namespace lw {

void ZombieSpawnController::requireEnemy(const nlohmann::json& j, CompileContext& ctx) {
    // A zombie the wave cannot count would hold the wave open for ever: refuse it at load.
    if (!j.is_string()) return;
    const Template* t =
        ctx.library().requireTemplate(j.get<std::string>(), ctx.file(), ctx.objectPath(), ctx.field(), true);
    const auto& root = t->blueprint()->nodes().front();
    for (const TypeInfo* type : root.types)
        if (type && type->isA<Enemy>()) return;
    ctx.fail("template '" + t->name() + "' has no Enemy on its root object");
}

void ZombieSpawnController::onCreate() {
    if (SceneObject* win = winUI.get()) win->setActive(false);
}

void ZombieSpawnController::onStart() {
    currentZombiePerWave = initialZombiePerWave;
    startNextWave();
}

void ZombieSpawnController::startNextWave() {
    if (matchEnded) return;
    if (currentWave >= maxWaves) {
        EndMatch();
        return;
    }
    currentZombiesAlive.clear();
    currentWave += 1;
    if (Text* label = currentWaveUI.get()) label->text = "Wave: " + std::to_string(currentWave);
    startRoutine(spawnWave());
}

void ZombieSpawnController::track(SceneObject* zombie) {
    if (Enemy* e = zombie ? zombie->getComponent<Enemy>() : nullptr) currentZombiesAlive.emplace_back(e);
}

Routine ZombieSpawnController::spawnWave() {
    // The wave cannot count as cleared while it is still being spawned, bosses included:
    // otherwise an early kill starts the cooldown and the rest of the wave goes untracked.
    struct Spawning {
        bool& flag;
        explicit Spawning(bool& f) : flag(f) { flag = true; }
        ~Spawning() { flag = false; }
    } spawning(spawning_);
    int i = 0;
    // The size is read again at every test: the wave grows if it is changed meanwhile.
    while (i < currentZombiePerWave) {
        if (!zombiePrefab) co_return;
        const float dx = world().random().range(-1.f, 1.f);
        const float dz = world().random().range(-1.f, 1.f);
        const Vec3 at = transform().position() + Vec3{dx, 0.f, dz};
        track(world().instantiate(*zombiePrefab, at, Quat::identity()));
        co_await WaitSeconds{spawnDelay};
        i += 1;
    }
    if (currentWave == bossSpawnWave && bossZombiePrefab) {
        for (int b = 0; b < bossCount; ++b) {
            const float dx = world().random().range(-2.f, 2.f);
            const float dz = world().random().range(-2.f, 2.f);
            const Vec3 at = transform().position() + Vec3{dx, 0.f, dz};
            track(world().instantiate(*bossZombiePrefab, at, Quat::identity()));
        }
        world().log().info(format("[ZombieSpawnController] Boss Zombie spawned at Wave {0}!", currentWave));
    }
}

void ZombieSpawnController::onUpdate() {
    if (matchEnded) return;
    // Dead zombies leave the list here and only here, at the first upkeep after the hit.
    // A zombie whose object is gone without dying leaves with them, so the wave can end.
    std::erase_if(currentZombiesAlive, [](const Ref<Enemy>& e) { return !e || e->isDead; });
    if (currentZombiesAlive.empty() && !inCooldown && !spawning_) startRoutine(WaveCooldown());
    if (inCooldown)
        cooldownCounter -= world().time().deltaTime();
    else
        cooldownCounter = waveCooldown;
    if (Text* label = cooldownCounterUI.get()) label->text = formatNumber(std::max(cooldownCounter, 0.f), "F0");
}

Routine ZombieSpawnController::WaveCooldown() {
    inCooldown = true;
    if (Text* label = WaveOverui.get()) label->object().setActive(true);
    co_await WaitSeconds{waveCooldown};
    inCooldown = false;
    if (Text* label = WaveOverui.get()) label->object().setActive(false);
    if (matchEnded) co_return;
    if (currentWave < maxWaves) {
        currentZombiePerWave = roundHalfEven(waveMultiplier * static_cast<float>(currentZombiePerWave));
        startNextWave();
    } else {
        EndMatch();
    }
}

void ZombieSpawnController::EndMatch() {
    // A dead player keeps the match open: the next cooldown tries again, until a revive.
    if (Player* p = world().findFirst<Player>(); p && p->isDead) return;
    matchEnded = true;
    if (LevelFigures* figures = LevelFigures::of(world())) figures->finish(currentWave, maxWaves);
    if (Text* label = WaveOverui.get()) label->object().setActive(false);
    if (Text* label = cooldownCounterUI.get()) label->text = "0";
    if (GameManager* gm = GameManager::I.get()) gm->CompleteLevel();
    if (ScreenFader* fader = screenFader.get()) {
        fader->StartFade();
        startRoutine(ShowWinUIAfterFade(fader->fadeDuration));
        HUDManager::showMiddleDot(false);
        WeaponManager::showGunInHand(false);
        if (SceneObject* panel = world().findActive("WeaponPanel")) panel->setActive(false);
    } else if (SceneObject* win = winUI.get()) {
        win->setActive(true);  // a pointer card: its buttons get the cursor
    }
    world().log().info("[ZombieSpawnController] All waves completed. Match ended.");
}

Routine ZombieSpawnController::ShowWinUIAfterFade(float delay) {
    co_await WaitRealSeconds{delay};
    if (SceneObject* win = winUI.get()) win->setActive(true);  // a pointer card: its buttons get the cursor
    world().time().setTimeScale(0.f);
}

}  // namespace lw
