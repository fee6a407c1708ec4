#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace lw {

class Button;
class SceneObject;
class Text;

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
    // Where a press on a locked level is answered ("Clear level N first"), for a while; the
    // locked card shakes meanwhile. Optional.
    Ref<Text> lockedHint;
    float lockedHintSeconds = 2.f;  // real time

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;

    void openLevel(int levelId);
    void ResetProgress();
    // The reset button: asks first, on a card of its own; the reset runs only on yes.
    void AskResetProgress();
    // Back button of the level select: returns to the main menu scene.
    void BackToMainMenu();

private:
    void buttonstoArray();
    void UpdateLevelButtons();
    void answerLocked(int level);

    std::string hintText_;  // the hint's own text, put back after an answer
    float answerLeft_ = 0.f;
    Ref<SceneObject> shaking_;
    Vec2 shakeHome_{};
};

}  // namespace lw
