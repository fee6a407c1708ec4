#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class Camera;
class FieldkitInputs;
class IInteractable;
class SceneObject;
class Text;

// The look-at check: every frame a short ray from the player's camera looks for something
// to take, shows this check's own prompt for it, and F takes it on a desktop (the interact
// button on a phone). Its prompt is separate from the HUD's walk-over prompt: this one is
// decided anew every frame and would otherwise hide the other whenever nothing is in view.
class InteractionManager : public Component {
  public:
    // Set in the scene.
    Ref<Camera> playerCamera;
    float interactRange = 3.f;
    Ref<Text> interactText;
    // Mobile Support
    Ref<SceneObject> interactButton;
    Ref<FieldkitInputs> inputRef;  // unset: desktop

    void onUpdate() override;
    void OnInteractButtonPressed();

    IInteractable* current() const;

  private:
    bool mobileMode() const;
    void showPrompt(const std::string& text);
    void clearPrompt();

    // The component behind currentInteractable, so a pickup removed since reads as none.
    Ref<Component> currentInteractable;
};

}  // namespace lw
