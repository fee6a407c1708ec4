#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace lw {

class FieldkitInputs;

// A drag-to-look area: each drag event on its UI element writes the pointer's movement,
// scaled, as the input state's look; lifting the pointer stops the turn. Between drag events
// the look keeps the last drag's value.
class LookAreaDrag : public Component, public PointerHandler {
public:
    Ref<FieldkitInputs> input;
    float sensitivity = 1.f;  // look units per pixel, 0.1 to 10
    float deadzone = 0.05f;   // scaled movements below this, per axis, count as none

    bool dragging() const { return isDragging; }

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    bool isDragging = false;
};

}  // namespace lw
