#include "engine/core/RegistrationList.h"

// This library's registration list: the player-side kits: the first-person controller and
// the on-screen controls. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void kits() {
    LW_COMPONENT(FirstPersonController);
    LW_COMPONENT(OnScreenJoystick);
    LW_COMPONENT(OnScreenTouchZone);
    LW_COMPONENT(OnScreenButton);
}

}  // namespace lw::registration
