/*
 * Casts a ray from the player's camera on each update, remembers the interactable it meets and
 * shows or hides a prompt to match. The F key acts on the find within that same update, while the
 * button handler acts on whatever the last update stored, so it depends on onUpdate having run.
 * The prompt's wording comes from the object itself through IInteractable.
 */
#include "game/interaction/InteractionManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/controls/FieldkitInputs.h"
#include "game/interaction/IInteractable.h"

namespace lw {

namespace {

IInteractable* interactableOn(SceneObject& o) {
    // The collider's object, then its ancestors nearest first, then what lies under it: a
    // pickup's model parts carry the colliders the ray meets.
    if (auto* i = o.getComponentInParent<IInteractable>()) return i;
    return o.getComponentInChildren<IInteractable>();
}

}  // namespace

// Casts across from the stored component to the interface it implements; an empty reference gives
// null, and the cast passes that on.
IInteractable* InteractionManager::current() const {
    return dynamic_cast<IInteractable*>(currentInteractable.get());
}

bool InteractionManager::mobileMode() const {
    FieldkitInputs* input = inputRef.get();
    return input && input->useMobileControls;
}

void InteractionManager::onUpdate() {
    IInteractable* found = nullptr;
    Camera* cam = playerCamera.get();
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    // Without its camera the check sees nothing (the level is meant to set it).
    if (cam && physics) {
        const Transform& eye = cam->transform();
        RaycastHit hit;
        if (physics->raycast(eye.position(), eye.forward().normalized(), hit, interactRange) &&
            hit.collider)
            found = interactableOn(hit.collider->object());
    }
    currentInteractable = found ? dynamic_cast<Component*>(found) : nullptr;
    if (found)
        showPrompt(found->GetInteractText());
    else
        clearPrompt();

    // Taking hides the prompt at once, but an item that stays, such as health at full HP, gets it
    // back on the next update if still in view. Mobile mode ignores the key here, though
    // ItemPickup reads F for itself in both modes.
    if (!mobileMode() && found && Input::of(world()).getKeyDown(KeyCode::F)) {
        found->Interact();
        clearPrompt();
    }
}

void InteractionManager::OnInteractButtonPressed() {
    if (IInteractable* i = current()) {
        i->Interact();
        clearPrompt();
    }
}

// The text is used on the desktop only; a phone shows just the button. Each branch hides the
// other's widget, so a change of mode corrects itself on the next update with something in view.
void InteractionManager::showPrompt(const std::string& text) {
    Text* label = interactText.get();
    SceneObject* button = interactButton.get();
    if (mobileMode()) {
        if (button) button->setActive(true);
        if (label) label->object().setActive(false);
    } else {
        if (label) {
            label->text = text;
            label->object().setActive(true);
        }
        if (button) button->setActive(false);
    }
}

void InteractionManager::clearPrompt() {
    if (Text* label = interactText.get()) {
        label->object().setActive(false);
        label->text.clear();
    }
    if (SceneObject* button = interactButton.get()) button->setActive(false);
}

}  // namespace lw

LW_REGISTER_AS(lw::InteractionManager, InteractionManager) {
    using I = lw::InteractionManager;
    t.field("playerCamera", &I::playerCamera);
    t.field("interactRange", &I::interactRange);
    t.field("interactText", &I::interactText);
    t.field("interactButton", &I::interactButton);
    t.field("inputRef", &I::inputRef);
    t.op("OnInteractButtonPressed", &I::OnInteractButtonPressed);
}
