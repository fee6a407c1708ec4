#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class Button;
class SceneObject;

// The level select: one button per level, interactable up to the highest unlocked level,
// opening levels through the level manager, resetting the progress and showing the banner.
class levelMenu : public Component {
public:
    // Rebuilt from levelButtons when the menu is created; an entry is null for a child that
    // has no button.
    std::vector<Ref<Button>> Buttons;
    // Container whose direct children are the level buttons: child 0 is level 1. A child
    // of a button named "Lock" (a padlock) is shown while that level is locked.
    Ref<SceneObject> levelButtons;

    void onCreate() override;
    void onEnable() override;

    void openLevel(int levelId);
    void ResetProgress();
    // Back button of the level select: returns to the main menu scene.
    void BackToMainMenu();

private:
    void buttonstoArray();
    void UpdateLevelButtons();
};

}  // namespace lw
