#include "game/controls/LookAreaDrag.h"

#include <cmath>

#include "engine/core/FieldChecks.h"
#include "engine/core/TypeBuilder.h"
#include "game/controls/FieldkitInputs.h"

namespace lw {

void LookAreaDrag::onPointerDown(const PointerEvent& /*e*/) { isDragging = true; }

void LookAreaDrag::onDrag(const PointerEvent& e) {
    if (!isDragging) return;
    FieldkitInputs* in = input.get();
    if (!in) return;
    const float a = sensitivity * e.delta.x;
    const float b = sensitivity * e.delta.y;
    // Each axis alone against the deadzone; a value exactly at it passes. Screen y grows
    // upwards and +look.y tilts the view down, so dragging up looks up.
    in->look = {std::fabs(a) >= deadzone ? a : 0.f, -(std::fabs(b) >= deadzone ? b : 0.f)};
}

void LookAreaDrag::onPointerUp(const PointerEvent& /*e*/) {
    isDragging = false;
    if (FieldkitInputs* in = input.get()) in->look = {};
}

}  // namespace lw

LW_REGISTER_AS(lw::LookAreaDrag, LookAreaDrag) {
    t.field("input", &lw::LookAreaDrag::input);
    t.field("sensitivity", &lw::LookAreaDrag::sensitivity, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        const float s = j.get<float>();
        if (s < 0.1f || s > 10.f) ctx.fail("expected a sensitivity from 0.1 to 10, got " + j.dump());
    });
    t.field("deadzone", &lw::LookAreaDrag::deadzone, lw::checks::notNegative);
}
