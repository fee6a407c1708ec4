/*
 * Looks up a control's input state, searching the world only while the control's reference is
 * empty.
 */
#include "kits/TouchControlsInput.h"

#include "engine/core/World.h"

namespace lw {

TouchControlsInput* TouchControlsInput::of(Ref<TouchControlsInput>& named, const Component& control) {
    if (!named) named = control.world().findFirst<TouchControlsInput>();
    return named.get();
}

}  // namespace lw
