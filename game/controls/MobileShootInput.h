#pragma once

#include "engine/core/Component.h"

namespace lw {

// On the fire button: whether it is held right now, for whatever wants to show it. The gun
// itself is driven through MobileInput.
class MobileShootInput : public Component {
public:
    bool isShooting = false;

    void OnShootButtonDown() { isShooting = true; }
    void OnShootButtonUp() { isShooting = false; }
};

}  // namespace lw
