#include "engine/core/RegistrationList.h"

// This library's registration list: the player-side kits. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void kits() {
    LW_COMPONENT(FirstPersonController);
}

}  // namespace lw::registration
