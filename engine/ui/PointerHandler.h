#pragma once

#include "engine/ui/PointerEvent.h"

namespace lw {

// Implemented by components that want the raw pointer on their UI element (an on-screen
// joystick, a drag-to-look area, a hold-to-fire button). A pointer that goes down on the
// element keeps sending its drags and its release there, even after it leaves the element.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent& /*e*/) {}
    virtual void onDrag(const PointerEvent& /*e*/) {}
    virtual void onPointerUp(const PointerEvent& /*e*/) {}
};

}  // namespace lw
