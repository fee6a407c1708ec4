#pragma once

#include <optional>

#include "engine/core/Vec2.h"

namespace lw {

// What the bot wants done this frame, in a player's terms rather than a device's: a driver
// turns it into keys and the mouse, or into touches on the on-screen controls.
struct BotIntent {
    // Walk in this direction, relative to the view (x right, y forward), length up to 1.
    Vec2 move;
    bool sprint = false;
    // Turn the view by this much this frame, degrees (x right, y down).
    Vec2 turnDegrees;
    bool fire = false;  // held
    // One-frame presses.
    bool reload = false;
    int selectSlot = 0;  // 1 or 2: take that gun
    bool otherGun = false;  // with selectSlot: it is the other gun (not the one in hand again)
    bool grenade = false;
    bool pickup = false;
    bool jump = false;
    // Press and release a button drawn at this screen point (pixels, y up).
    std::optional<Vec2> click;
};

}  // namespace lw
