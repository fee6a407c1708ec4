#pragma once

// The lines of a library's registration list (Registrations.cpp in the library's folder):
//
//   namespace lw::registration {
//   void physics() {
//       LW_COMPONENT(BoxCollider);
//       LW_SERVICE(Physics);
//   }
//   }  // namespace lw::registration
//
// Each line calls the registration that LW_REGISTER_AS, LW_REGISTER_BEHAVIOUR_AS or
// LW_REGISTER_SERVICE defined beside the type, by the name it was registered under. The
// call is what links the type's code in; a type missing from its list is not registered.
#define LW_COMPONENT(NAME) \
    do {                   \
        void component_##NAME(); \
        component_##NAME();      \
    } while (false)
#define LW_BEHAVIOUR(NAME) \
    do {                   \
        void behaviour_##NAME(); \
        behaviour_##NAME();      \
    } while (false)
#define LW_SERVICE(NAME) \
    do {                 \
        void service_##NAME(); \
        service_##NAME();      \
    } while (false)
