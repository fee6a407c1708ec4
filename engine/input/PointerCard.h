#pragma once

#include "engine/core/Component.h"

namespace lw {

// On a card of buttons worked with the mouse (an end screen, a dialog): while the card is
// shown the cursor is free and visible, so its buttons stay in reach whatever asks to lock
// the cursor meanwhile (losing and regaining the window's focus, a change of control
// scheme). Hiding or destroying the card lets go of the cursor.
class PointerCard : public Component {
public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace lw
