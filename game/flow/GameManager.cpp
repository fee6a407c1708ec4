/*
 * Turns level numbers into scene names, loads the first one that can be loaded, and stores the
 * highest unlocked level in the preferences. Next and Retry both go through LoadLevel, the one
 * method here that assigns currentLevel. The object is kept across loads, so that number carries
 * from scene to scene. CompleteLevel records the unlock and requests an ad but loads nothing;
 * moving on takes a separate call.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <set>

#include "engine/core/Format.h"
#include "engine/core/Saturating.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "game/ads/AdService.h"
#include "game/util/SingleInstance.h"

namespace lw {

void GameManager::onCreate() {
    // An instance that fails the claim returns before keepAcrossLoads, so it does not outlive its
    // scene beside the first.
    if (!claimSingleInstance(I, *this)) return;
    world().keepAcrossLoads(&object());
    world().log().info(format("[GameManager] Initialized. Current Level = {0}", currentLevel));
}

void GameManager::onStart() {
    world().log().info(format("[GameManager] Start called on Level {0}", currentLevel));
}

void GameManager::RequestInterstitial() {
    // Without an ad service this does nothing, and the transition that called it carries on.
    if (AdService* ads = AdService::instance()) ads->TryShowInterstitialAtTransition();
}

std::vector<std::string> GameManager::levelSceneNames(int level) {
    std::vector<std::string> names;
    // The order is the priority, as LoadLevel takes the first loadable name. Level 7 gives
    // Level07, Level7, level07, level7, each under Scenes/; from 10 up the padded and plain forms
    // are the same, so names repeat.
    for (const char* pattern : {"Scenes/Level{0:00}", "Scenes/Level{0}", "Scenes/level{0:00}", "Scenes/level{0}"})
        names.push_back(format(pattern, level));
    return names;
}

std::vector<int> GameManager::levelsServedBy(const std::vector<std::string>& scenePaths) {
    // Only a scene whose path ends in a level number can be one of a level's names; the
    // number is confirmed by the names themselves, so "Level007" serves no level 7.
    std::set<int> levels;
    for (const std::string& path : scenePaths) {
        // Index of the first trailing digit: 12 for "Scenes/Level12". For a path of digits alone,
        // npos + 1 wraps to 0, so the whole path counts as the number.
        const size_t digits = path.find_last_not_of("0123456789") + 1;
        // Skips paths with no trailing digit, and numbers of more than nine digits, since
        // std::stoi throws once a value does not fit an int.
        if (digits == path.size() || path.size() - digits > 9) continue;
        const int level = std::stoi(path.substr(digits));
        const std::vector<std::string> names = levelSceneNames(level);
        // The set keeps a level once even if both Level03 and Level3 are listed, and yields the
        // ascending order.
        if (std::find(names.begin(), names.end(), path) != names.end()) levels.insert(level);
    }
    return {levels.begin(), levels.end()};
}

// Tries the names in order and returns after the first load, so one call starts at most one. When
// none can be loaded it logs an error and changes nothing.
void GameManager::LoadLevel(int index) {
    for (const std::string& name : levelSceneNames(index)) {
        world().log().info("[GameManager] Coba load scene: " + name);
        if (world().scenes().canBeLoaded(name)) {
            // The level number and the time scale follow only a scene that exists, so a
            // failed Next leaves Retry and a frozen win screen as they were.
            world().time().setTimeScale(1.f);
            currentLevel = index;
            world().log().info("[GameManager] Loading scene: " + name);
            world().scenes().load(name);
            return;
        }
    }
    world().log().error(format("[GameManager] Scene utk level {0} TIDAK ditemukan. ", index) +
                        "Tambahkan ke Build Settings & pastikan nama cocok (Scenes/Level1, Scenes/level1, dst).");
}

void GameManager::openLevel(int levelId) {
    if (GameManager* gm = I.get()) {
        gm->LoadLevel(levelId);
        return;
    }
    const char* candidates[] = {"Level{0:00}", "Level{0}", "level{0:00}", "level{0}"};
    for (const char* pattern : candidates) {
        std::string name = format(pattern, levelId);
        if (world().scenes().canBeLoaded(name)) {
            world().log().info("[levelMenu] Fallback load: " + name);
            world().scenes().load(name);
            return;
        }
    }
    world().log().error(format("[levelMenu] Scene level {0} tidak ada di Build Settings.", levelId));
}

void GameManager::LoadNextLevel() {
    world().log().info(format("[GameManager] Loading Next Level (from {0})", currentLevel));
    RequestInterstitial();
    // The sum saturates, so at the largest int the same level is asked for again instead of a
    // negative one.
    LoadLevel(saturatingAdd(currentLevel, 1));
}

void GameManager::RetryLevel() {
    world().log().info(format("[GameManager] Retrying Level {0}", currentLevel));
    LoadLevel(currentLevel);
}

void GameManager::BackToHome() {
    world().log().info("[GameManager] Back to Home Menu");
    // Going home does not pass through LoadLevel, so the time scale an end screen may have frozen
    // is restored here. currentLevel keeps the level just left.
    world().time().setTimeScale(1.f);
    RequestInterstitial();
    if (world().scenes().canBeLoaded("MainMenu")) world().scenes().load("MainMenu");
    else world().log().error("[GameManager] Scene 'MainMenu' belum masuk Build Settings.");
}

void GameManager::CompleteLevel() {
    int unlocked = storedUnlockedLevel(world().prefs());
    world().log().info(format("[GameManager] CompleteLevel → current={0}, unlockedNow={1}", currentLevel, unlocked));
    // Only finishing the highest unlocked level, or one beyond it, moves progress. With 5
    // unlocked, finishing 3 writes nothing and finishing 5 stores 6, so replaying an old level
    // never lowers the stored number.
    if (currentLevel >= unlocked) {
        // The last level there can be stays the last: its number + 1 does not wrap round.
        const int next = saturatingAdd(currentLevel, 1);
        world().prefs().setInt(UnlockedKey, next);
        world().prefs().save();
        world().log().info(format("[GameManager] Unlock Level {0}", next));
    }
    RequestInterstitial();
}

// Static and given the preferences, so progress can be read without a manager instance.
// CompleteLevel and GetUnlockedLevel both read through it and so share the same floor.
int GameManager::storedUnlockedLevel(const Prefs& prefs) {
    // Level 1 is always open: a stored 0 or a negative number is read as 1.
    return std::max(prefs.getInt(UnlockedKey, 1), 1);
}

int GameManager::GetUnlockedLevel() { return storedUnlockedLevel(world().prefs()); }

// Stores 1 instead of removing the key. currentLevel is left alone, so Retry still reloads the
// level being played.
void GameManager::ResetProgress() {
    world().prefs().setInt(UnlockedKey, 1);
    world().prefs().save();
    world().log().info("[GameManager] Progress reset → hanya Level 1 terbuka.");
}

}  // namespace lw

LW_REGISTER_AS(lw::GameManager, GameManager) {
    using lw::GameManager;
    t.field("currentLevel", &GameManager::currentLevel);
    t.op("LoadLevel", &GameManager::LoadLevel);
    t.op("openLevel", &GameManager::openLevel);
    t.op("LoadNextLevel", &GameManager::LoadNextLevel);
    t.op("RetryLevel", &GameManager::RetryLevel);
    t.op("BackToHome", &GameManager::BackToHome);
    t.op("CompleteLevel", &GameManager::CompleteLevel);
    t.op("GetUnlockedLevel", &GameManager::GetUnlockedLevel);
    t.op("ResetProgress", &GameManager::ResetProgress);
}
