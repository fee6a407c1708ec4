#include "engine/core/RegistrationList.h"

// This library's registration list: audio sources. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void audio() {
    LW_COMPONENT(AudioSource);
    LW_SERVICE(Audio);
}

}  // namespace lw::registration
