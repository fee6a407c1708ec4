#include "kits/OnScreenTouchZone.h"

#include "engine/core/FieldChecks.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace lw {

float OnScreenTouchZone::canvasScale() const {
    const UiSystem* ui = world().service<UiSystem>();
    return ui ? ui->scaleAt(object()) : 1.f;
}

void OnScreenTouchZone::onUpdate() {
    if (!held()) {
        if (trailingWrites_ == 0) return;
        --trailingWrites_;
    }
    // The owning finger's movement since the last write, once; a finger at rest gives (0, 0).
    // Written every frame while held and for two frames after the lift (the last movement,
    // then zero), so the controller reads each movement exactly once whether it runs before
    // or after this zone in the frame.
    const Vec2 units = moved_ / canvasScale();
    moved_ = {};
    // Screen y grows upwards and +look.y tilts the view down: a swipe up looks up.
    const float y = invertY ? units.y : -units.y;
    if (TouchControlsInput* in = TouchControlsInput::of(input, *this)) in->LookInput({units.x * sensitivity, y * sensitivity});
}

void OnScreenTouchZone::onDisable() {
    if (!held() && trailingWrites_ == 0) return;
    letGo();
    trailingWrites_ = 0;
    moved_ = {};
    if (TouchControlsInput* in = TouchControlsInput::of(input, *this)) in->LookInput({});
}

void OnScreenTouchZone::onPointerDown(const PointerEvent& e) {
    if (!claim(e)) return;
    trailingWrites_ = 0;  // a lifted finger's last movement, if not written yet, still counts
}

void OnScreenTouchZone::onDrag(const PointerEvent& e) {
    if (owns(e)) moved_ += e.delta;
}

void OnScreenTouchZone::onPointerUp(const PointerEvent& e) {
    if (!owns(e)) return;
    letGo();
    moved_ += e.delta;
    trailingWrites_ = 2;
}

}  // namespace lw

LW_REGISTER_AS(lw::OnScreenTouchZone, OnScreenTouchZone) {
    t.field("input", &lw::OnScreenTouchZone::input);
    t.field("sensitivity", &lw::OnScreenTouchZone::sensitivity, lw::checks::positive);
    t.field("invertY", &lw::OnScreenTouchZone::invertY);
}
