#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace lw {

class CompileContext;
class Enemy;
class SceneObject;
class ScreenFader;
class Template;
class Text;

// Runs a level as a fixed number of waves. Each wave's zombies appear one by one at this
// object's position; when none of the current wave is left alive a cooldown runs, the next
// wave is the last one's size times waveMultiplier, one wave also gets bosses, and the
// cooldown after the last wave ends the match: progress is recorded, the screen fades and
// the win screen follows, freezing the game.
class ZombieSpawnController : public Component {
public:
    int initialZombiePerWave = 5;
    int currentZombiePerWave = 0;
    int maxWaves = 5;
    int currentWave = 0;
    float spawnDelay = 0.5f;
    float waveCooldown = 10.f;
    bool inCooldown = false;
    float cooldownCounter = 0.f;
    std::vector<Ref<Enemy>> currentZombiesAlive;
    const Template* zombiePrefab = nullptr;
    const Template* bossZombiePrefab = nullptr;
    int bossSpawnWave = 4;
    int bossCount = 2;
    Ref<Text> WaveOverui;
    Ref<Text> cooldownCounterUI;
    Ref<Text> currentWaveUI;
    Ref<SceneObject> winUI;
    Ref<ScreenFader> screenFader;
    float waveMultiplier = 2.f;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    bool isMatchEnded() const { return matchEnded; }
    bool isSpawning() const { return spawning_; }

    // Content check of the zombie templates: their root must carry an Enemy.
    static void requireEnemy(const nlohmann::json& j, CompileContext& ctx);

private:
    void startNextWave();
    void EndMatch();
    Routine spawnWave();
    Routine WaveCooldown();
    Routine ShowWinUIAfterFade(float delay);
    void track(SceneObject* zombie);

    bool matchEnded = false;
    bool spawning_ = false;
};

}  // namespace lw
