#pragma once

#include "engine/core/Vec2.h"

namespace lw {

class SceneObject;

// One pointer (a finger, or the mouse when it is not acting as a finger) as the UI sees it.
// Positions are screen pixels, y up.
struct PointerEvent {
    // The finger's id; kMousePointer for the mouse.
    int pointerId = 0;
    Vec2 position{};
    // Movement since the previous event of this pointer.
    Vec2 delta{};
    Vec2 pressPosition{};
    // The element the pointer went down on (the one receiving drag and up).
    SceneObject* pressed = nullptr;

    static constexpr int kMousePointer = -1;
};

}  // namespace lw
