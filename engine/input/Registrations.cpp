#include "engine/core/RegistrationList.h"

// This library's registration list: the devices and the player input. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void input() {
    LW_COMPONENT(PlayerInput);
    LW_COMPONENT(PointerCard);
    LW_SERVICE(Input);
    LW_SERVICE(PlayerInput);
}

}  // namespace lw::registration
