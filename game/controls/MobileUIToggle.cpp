#include "game/controls/MobileUIToggle.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace lw {

void MobileUIToggle::ToggleMobileUI() {
    isMobileMode = !isMobileMode;
    if (SceneObject* ui = mobileUI.get()) ui->setActive(isMobileMode);
    // Touch play wants the cursor free and shown; mouse look wants it locked and hidden.
    Input& in = Input::of(world());
    in.setCursorVisible(isMobileMode);
    in.setCursorLocked(!isMobileMode);
}

}  // namespace lw

LW_REGISTER_AS(lw::MobileUIToggle, MobileUIToggle) {
    t.field("mobileUI", &lw::MobileUIToggle::mobileUI);
    t.op("ToggleMobileUI", &lw::MobileUIToggle::ToggleMobileUI);
}
