#include "engine/core/RegistrationList.h"

// This library's registration list: colliders, bodies and the character controller. Called once at start-up;
// a new component, state behaviour or service of the library gets its line here.
namespace lw::registration {

void physics() {
    LW_COMPONENT(BoxCollider);
    LW_COMPONENT(CapsuleCollider);
    LW_COMPONENT(CharacterController);
    LW_COMPONENT(MeshCollider);
    LW_COMPONENT(Rigidbody);
    LW_COMPONENT(SphereCollider);
    LW_SERVICE(Physics);
}

}  // namespace lw::registration
