/*
 * Recomputes a model's turn and height on every update from the accumulated game time and its
 * starting position.
 */
#include "game/interaction/PickupSpin.h"

#include <cmath>
#include <numbers>

#include "engine/core/DetMath.h"
#include "engine/core/Quat.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace lw {

// The bob is added to this position, so it must be stored before the first update.
void PickupSpin::onStart() { rest_ = transform().localPosition(); }

void PickupSpin::onUpdate() {
    t_ += world().time().deltaTime();
    const double turns = t_ * degreesPerSecond;
    // At 60 degrees a second, 7 seconds make 420, which wraps to 60.
    transform().setLocalRotation(
        Quat::euler({0.f, static_cast<float>(std::fmod(turns, 360.0)), 0.f}));
    // A period of zero keeps the phase at 0, without dividing by it.
    const double phase = bobPeriod > 0.f ? 2.0 * std::numbers::pi * t_ / bobPeriod : 0.0;
    transform().setLocalPosition(rest_ +
                                 Vec3{0.f, bobHeight * DetMath::sin(static_cast<float>(phase)), 0.f});
}

}  // namespace lw

LW_REGISTER_AS(lw::PickupSpin, PickupSpin) {
    t.field("degreesPerSecond", &lw::PickupSpin::degreesPerSecond);
    t.field("bobHeight", &lw::PickupSpin::bobHeight);
    t.field("bobPeriod", &lw::PickupSpin::bobPeriod);
}
