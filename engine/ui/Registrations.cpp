#include "engine/core/RegistrationList.h"

// This library's registration list: the canvas and its elements. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void ui() {
    LW_COMPONENT(Button);
    LW_COMPONENT(Canvas);
    LW_COMPONENT(Image);
    LW_COMPONENT(RectElement);
    LW_COMPONENT(Text);
    LW_SERVICE(UI);
}

}  // namespace lw::registration
