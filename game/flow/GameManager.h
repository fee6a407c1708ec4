#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class Prefs;

// The one component that lives for the whole run: which level is being played, turning a
// level number into a scene, moving between levels, and the only stored progress (the
// highest unlocked level).
class GameManager : public Component {
public:
    static inline Ref<GameManager> I;
    static constexpr const char* UnlockedKey = "unlockedLevel";

    int currentLevel = 1;

    void onCreate() override;
    void onStart() override;

    void LoadLevel(int index);
    void openLevel(int levelId);
    void LoadNextLevel();
    void RetryLevel();
    void BackToHome();
    void CompleteLevel();
    int GetUnlockedLevel();
    void ResetProgress();

    // The stored "unlockedLevel", at least 1 (1 when absent).
    static int storedUnlockedLevel(const Prefs& prefs);
    // The scene names LoadLevel tries for a level, in order.
    static std::vector<std::string> levelSceneNames(int level);
    // The levels LoadLevel can open with these build-list scenes (paths), ascending.
    static std::vector<int> levelsServedBy(const std::vector<std::string>& scenePaths);

private:
    void RequestInterstitial();
};

}  // namespace lw
