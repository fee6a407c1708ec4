#include "engine/core/RegistrationList.h"

// This library's registration list: navigation agents. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void nav() {
    LW_COMPONENT(NavAgent);
    LW_SERVICE(Navigation);
}

}  // namespace lw::registration
