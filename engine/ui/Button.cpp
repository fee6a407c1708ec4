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

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    Ref<Button> self(this);
    // Copies: a handler may rebind the button or load a scene.
    auto bindings = onClick;
    for (auto& b : bindings) b.invoke();
    if (!self) return true;
    auto listeners = listeners_;
    for (auto& l : listeners) l.fn();
    return true;
}

}  // namespace lw

LW_REGISTER_AS(lw::Button, Button) {
    t.field("interactable", &lw::Button::interactable);
    t.field("onClick", &lw::Button::onClick);
    t.op("click", &lw::Button::click);
}
