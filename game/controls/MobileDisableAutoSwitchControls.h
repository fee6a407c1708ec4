#pragma once

#include "engine/core/Component.h"

namespace lw {

// On a phone the player input must stay on its scheme: a stray key from a Bluetooth
// keyboard or a pad waking up would otherwise switch it under the player's thumbs. With
// the touch controls on, it tells the player input on its object never to switch on its own.
class MobileDisableAutoSwitchControls : public Component {
public:
    void onStart() override;
};

}  // namespace lw
