#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "kits/OnScreenControl.h"
#include "kits/TouchControlsInput.h"

namespace lw {

// The look area: the finger that lands on it turns the view by how far it moved this frame,
// whatever other fingers are doing (the thumb on the stick, a finger on the fire button),
// and a finger that rests gives no turn at all. Written as the input state's look once a
// frame, so each movement turns the view once; lifting the finger ends the turn.
class OnScreenTouchZone : public OnScreenControl {
public:
    Ref<TouchControlsInput> input;  // unset: the scene's input state
    // Look units per canvas unit of finger movement: the same turn for the same swipe on
    // every screen size and pixel density.
    float sensitivity = 0.25f;
    bool invertY = false;


    void onUpdate() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    float canvasScale() const;

    Vec2 moved_{};  // screen pixels since the last write
    int trailingWrites_ = 0;  // writes still due after the finger lifted
};

}  // namespace lw
