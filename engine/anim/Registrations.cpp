#include "engine/core/RegistrationList.h"

// This library's registration list: animators. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void anim() {
    LW_COMPONENT(Animator);
    LW_SERVICE(Animation);
}

}  // namespace lw::registration
