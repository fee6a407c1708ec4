/*
 * Runs a click through the button: the refused listeners when it is not interactable, otherwise
 * the content bindings and then the run-time listeners. Each list is copied before it is called.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeBuilder.h"

namespace lw {

int Button::addListener(std::function<void()> fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Button::removeListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::removeAllListeners() { listeners_.clear(); }

Color Button::stateTint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

bool Button::click() {
    if (!isActiveAndEnabled()) return false;
    if (!interactable) {
        auto refused = refused_;  // a copy: a listener may change the button
        for (auto& fn : refused) fn();
        return false;
    }
    Ref<Button> self(this);
    // Copies: a handler may rebind the button or load a scene.
    auto bindings = onClick;
    for (auto& b : bindings) b.invoke();
    // A binding may have destroyed the button; self then reads as null and listeners_ must not be
    // touched. The click still counts as taken.
    if (!self) return true;
    // Copied after the bindings ran, so a listener they added is called in this same click.
    auto listeners = listeners_;
    for (auto& l : listeners) l.fn();
    return true;
}

}  // namespace lw

LW_REGISTER_AS(lw::Button, Button) {
    t.field("interactable", &lw::Button::interactable);
    t.field("onClick", &lw::Button::onClick);
    t.field("normalColor", &lw::Button::normalColor);
    t.field("pressedColor", &lw::Button::pressedColor);
    t.field("disabledColor", &lw::Button::disabledColor);
    t.op("click", &lw::Button::click);
}
