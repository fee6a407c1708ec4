#include "kits/OnScreenJoystick.h"

#include "engine/core/FieldChecks.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/RectElement.h"
#include "engine/ui/UiSystem.h"

namespace lw {

void OnScreenJoystick::onStart() {
    if (RectElement* r = ring ? ring->getComponent<RectElement>() : nullptr) ringRest_ = r->anchoredPosition;
    if (RectElement* k = knob ? knob->getComponent<RectElement>() : nullptr) knobRest_ = k->anchoredPosition;
    restKnown_ = true;
}

// Hidden (the touch controls put away, the player dead) with a thumb on it: the stick lets go,
// or the player would keep walking with nobody steering.
void OnScreenJoystick::onDisable() {
    if (held()) release();
}

Vec2 OnScreenJoystick::toArea(Vec2 screen) const {
    const UiSystem* ui = world().service<UiSystem>();
    if (!ui) return {};
    const auto rect = ui->screenRect(object());
    if (!rect) return {};
    return (screen - rect->min) / ui->scaleAt(object());
}

void OnScreenJoystick::placeAt(SceneObject* o, Vec2 areaPoint) {
    if (RectElement* r = o ? o->getComponent<RectElement>() : nullptr) r->anchoredPosition = areaPoint;
}

void OnScreenJoystick::onPointerDown(const PointerEvent& e) {
    if (!claim(e)) return;  // the stick has its thumb; a second finger here steers nothing
    // The stick comes to the thumb: the ring is anchored at the area's lower left corner.
    centre_ = toArea(e.position);
    placeAt(ring.get(), centre_);
    follow(e.position);
}

void OnScreenJoystick::onDrag(const PointerEvent& e) {
    if (owns(e)) follow(e.position);
}

void OnScreenJoystick::onPointerUp(const PointerEvent& e) {
    if (owns(e)) release();
}

void OnScreenJoystick::follow(Vec2 screen) {
    Vec2 offset = toArea(screen) - centre_;
    const float limit = radius > 0.f ? radius : 1.f;
    const float length = offset.length();
    if (length > limit) offset = offset * (limit / length);
    placeAt(knob.get(), knobRest_ + offset);
    const Vec2 deflection = offset / limit;
    value_ = deflection.length() < deadzone ? Vec2{} : deflection;
    if (TouchControlsInput* in = TouchControlsInput::of(input, *this)) in->MoveInput(value_);
}

void OnScreenJoystick::release() {
    letGo();
    value_ = {};
    if (restKnown_) {
        placeAt(ring.get(), ringRest_);
        placeAt(knob.get(), knobRest_);
    }
    if (TouchControlsInput* in = TouchControlsInput::of(input, *this)) in->MoveInput({});
}

}  // namespace lw

LW_REGISTER_AS(lw::OnScreenJoystick, OnScreenJoystick) {
    t.field("input", &lw::OnScreenJoystick::input);
    t.field("ring", &lw::OnScreenJoystick::ring);
    t.field("knob", &lw::OnScreenJoystick::knob);
    t.field("radius", &lw::OnScreenJoystick::radius, lw::checks::positive);
    t.field("deadzone", &lw::OnScreenJoystick::deadzone, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        const float d = j.get<float>();
        if (d < 0.f || d >= 1.f) ctx.fail("expected a deadzone from 0 to below 1, got " + j.dump());
    });
}
