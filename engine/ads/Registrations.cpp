#include "engine/core/RegistrationList.h"

// This library's registration list: the ad network and its screen. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void ads() { LW_SERVICE(Ads); }

}  // namespace lw::registration
