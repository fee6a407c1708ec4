#include "game/controls/MobileDisableAutoSwitchControls.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/PlayerInput.h"
#include "game/controls/FieldkitInputs.h"

namespace lw {

void MobileDisableAutoSwitchControls::onStart() {
    // After FieldkitInputs has taken the --mobile flag into its mode.
    FieldkitInputs* in = object().getComponent<FieldkitInputs>();
    if (!in || !in->useMobileControls) return;
    if (PlayerInput* pi = object().getComponent<PlayerInput>()) pi->neverAutoSwitchControlSchemes = true;
}

}  // namespace lw

LW_REGISTER_AS(lw::MobileDisableAutoSwitchControls, MobileDisableAutoSwitchControls) {}
