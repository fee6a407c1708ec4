#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw {

class SceneObject;

// A button that shows or hides the touch controls by itself, with the cursor to match. It
// keeps its own idea of the mode and leaves the input state's alone: an input state that
// manages the same root puts it back to its own mode on its next frame.
class MobileUIToggle : public Component {
public:
    Ref<SceneObject> mobileUI;

    void ToggleMobileUI();
    bool IsMobileMode() const { return isMobileMode; }

private:
    bool isMobileMode = false;
};

}  // namespace lw
