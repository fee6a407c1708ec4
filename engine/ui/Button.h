#pragma once

#include <functional>
#include <vector>

#include "engine/core/BoundCall.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace lw {

// A pressable UI element. Clicks run the content bindings (`onClick`), then the listeners
// added at run time; a button that is not interactable ignores presses and is drawn dimmed.
// A click is a press and a release on the same button.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<BoundCall> onClick;
    // Tints of the button's own image by state.
    Color normalColor = Color::white();
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    // Run-time listeners, removable apart from the content bindings.
    int addListener(std::function<void()> fn);
    void removeListener(int id);
    void removeAllListeners();
    size_t listenerCount() const { return listeners_.size(); }
    // Told of a click the button ignored because it is not interactable (a locked level
    // answers with what opens it).
    void addRefusedListener(std::function<void()> fn) { refused_.push_back(std::move(fn)); }

    // A press and release on the button; false when it was ignored.
    bool click();

    // Held down by a pointer right now (for the pressed look).
    bool pressed() const { return pressed_; }
    void setPressed(bool on) { pressed_ = on; }
    // The tint for the current state.
    Color stateTint() const;

private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    std::vector<std::function<void()>> refused_;
    int nextId_ = 1;
    bool pressed_ = false;
};

}  // namespace lw
