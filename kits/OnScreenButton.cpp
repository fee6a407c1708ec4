#include "kits/OnScreenButton.h"

#include "engine/core/TypeBuilder.h"

namespace lw {

void OnScreenButton::write(bool state) {
    on_ = state;
    TouchControlsInput* in = TouchControlsInput::of(input, *this);
    if (!in) return;
    switch (action) {
        case Action::None: break;
        case Action::Jump: in->JumpInput(state); break;
        case Action::Sprint: in->SprintInput(state); break;
        case Action::Shoot: in->ShootInput(state); break;
        // The reload request is raised by the press and left for whoever reads it.
        case Action::Reload:
            if (state) in->ReloadInput(true);
            break;
    }
}

void OnScreenButton::onPointerDown(const PointerEvent& e) {
    if (!claim(e)) return;  // one finger holds it; a second press is no new press
    write(toggle ? !on_ : true);
    for (const BoundCall& c : onDown) c.invoke();
}

void OnScreenButton::onPointerUp(const PointerEvent& e) {
    if (owns(e)) release();
}

void OnScreenButton::release() {
    letGo();
    if (!toggle) write(false);
    for (const BoundCall& c : onUp) c.invoke();
}

// Hidden while held (the player dies with a finger on fire): the hold ends, so nothing
// keeps firing or running with the button gone.
void OnScreenButton::onDisable() {
    if (held()) release();
}

}  // namespace lw

LW_REGISTER_AS(lw::OnScreenButton, OnScreenButton) {
    t.field("input", &lw::OnScreenButton::input);
    t.field("action", &lw::OnScreenButton::action);
    t.field("toggle", &lw::OnScreenButton::toggle);
    t.field("onDown", &lw::OnScreenButton::onDown);
    t.field("onUp", &lw::OnScreenButton::onUp);
}
