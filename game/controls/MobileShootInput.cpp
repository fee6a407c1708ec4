#include "game/controls/MobileShootInput.h"

#include "engine/core/TypeBuilder.h"

// isShooting is the button's own state, not something a scene sets.
LW_REGISTER_AS(lw::MobileShootInput, MobileShootInput) {
    t.op("OnShootButtonDown", &lw::MobileShootInput::OnShootButtonDown);
    t.op("OnShootButtonUp", &lw::MobileShootInput::OnShootButtonUp);
}
