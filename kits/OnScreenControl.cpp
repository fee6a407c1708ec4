/*
 * Grants a control to one finger until letGo().
 */
#include "kits/OnScreenControl.h"

namespace lw {

bool OnScreenControl::claim(const PointerEvent& e) {
    // Refuses the owner's own repeat press too.
    if (held()) return false;
    owner_ = e.pointerId;
    return true;
}

}  // namespace lw
