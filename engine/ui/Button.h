#pragma once

#include <functional>
#include <vector>

#include "engine/core/BoundCall.h"
#include "engine/core/Component.h"

namespace lw {

// A pressable UI element. Clicks run the content bindings (`onClick`), then the listeners
// added at run time; a button that is not interactable ignores presses.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<BoundCall> onClick;

    // Run-time listeners, removable apart from the content bindings.
    int addListener(std::function<void()> fn);
    void removeListener(int id);
    void removeAllListeners();
    size_t listenerCount() const { return listeners_.size(); }

    // A press and release on the button; false when it was ignored.
    bool click();

private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace lw
