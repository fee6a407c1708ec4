#pragma once

#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace lw {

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

private:
    void startNextWave();
    void EndMatch();
    Routine spawnWave();
    Routine WaveCooldown();
    Routine ShowWinUIAfterFade(float delay);
    // Appends a spawned zombie's Enemy; a template without one is reported instead of
    // leaving an entry that could never be cleared.
    void track(SceneObject* zombie, const Template& from);

    bool matchEnded = false;
    std::set<const Template*> reportedTemplates_;
};

}  // namespace lw
