#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "kits/OnScreenControl.h"
#include "kits/TouchControlsInput.h"

namespace lw {

class SceneObject;

// The move stick: a thumb area (its own UI element, the left part of the screen) where the
// stick appears under the thumb that lands on it. The knob follows that thumb, held inside
// the ring, and the deflection (length at most 1, x sideways, y forward) is written as the
// input state's move. One thumb owns it from landing to lifting; other fingers that land on
// the area are left alone.
class OnScreenJoystick : public OnScreenControl {
public:
    Ref<TouchControlsInput> input;  // unset: the scene's input state
    Ref<SceneObject> ring;   // the stick's base: moves to the thumb, back to its rest on release
    Ref<SceneObject> knob;   // follows the thumb inside the ring
    float radius = 130.f;    // canvas units from the ring's centre to the knob's limit
    float deadzone = 0.08f;  // deflections shorter than this (0..1) are no movement

    // The deflection now, (0, 0) without a thumb.
    Vec2 value() const { return value_; }

    void onStart() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    void release();
    // Canvas units of the area's own rectangle for a screen point.
    Vec2 toArea(Vec2 screen) const;
    void placeAt(SceneObject* o, Vec2 areaPoint);
    void follow(Vec2 screen);

    Vec2 centre_{};     // where the thumb landed, in area units
    Vec2 value_{};
    Vec2 ringRest_{};   // the ring's and knob's places when no thumb holds the stick
    Vec2 knobRest_{};
    bool restKnown_ = false;
};

}  // namespace lw
