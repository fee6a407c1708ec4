/*
 * Moves a hit target through Standing, Falling, Down and Rising and back, driven by onUpdate.
 * `isHit` starts the cycle, elapsed_ times the current phase, and progress turns it into the
 * fraction that lean poses. onStart must run first, since lean builds on the rotation it stores.
 */
#include "game/props/TargetScript.h"

#include <algorithm>

#include "engine/core/FieldChecks.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

namespace lw {

namespace {
// How far along a phase of `length` seconds is after `elapsed`; a phase of no length is over.
float progress(float elapsed, float length) {
    return length > 0.f ? std::min(elapsed / length, 1.f) : 1.f;
}
}  // namespace

void TargetScript::onStart() { standing_ = transform().localRotation(); }

void TargetScript::lean(float k) {
    // Turned from the stored standing rotation, not the current one, so repeated calls do not add
    // up: k = 0.5 with fallAngle 85 is 42.5 degrees back.
    transform().setLocalRotation(standing_ * Quat::euler(-k * fallAngle, 0.f, 0.f));
}

void TargetScript::onUpdate() {
    if (stance_ == Stance::Standing) {
        if (!isHit) return;
        stance_ = Stance::Falling;
        elapsed_ = 0.f;
    }
    // A target hit while standing reaches this in the same update, so its fall starts without
    // losing a frame.
    elapsed_ += world().time().deltaTime();
    switch (stance_) {
        case Stance::Standing:
            break;
        case Stance::Falling: {
            const float k = progress(elapsed_, fallTime);
            lean(k);
            if (k >= 1.f) {
                stance_ = Stance::Down;
                elapsed_ = 0.f;
            }
            break;
        }
        case Stance::Down:
            if (elapsed_ >= downTime) {
                stance_ = Stance::Rising;
                elapsed_ = 0.f;
            }
            break;
        case Stance::Rising: {
            const float k = progress(elapsed_, riseTime);
            lean(1.f - k);
            if (k >= 1.f) {
                stance_ = Stance::Standing;
                // Clearing it here also drops a hit set while the target was rising.
                isHit = false;
            }
            break;
        }
    }
}

}  // namespace lw

LW_REGISTER_AS(lw::TargetScript, TargetScript) {
    using C = lw::TargetScript;
    t.field("isHit", &C::isHit);
    t.field("fallAngle", &C::fallAngle);
    t.field("fallTime", &C::fallTime, lw::checks::notNegative);
    t.field("downTime", &C::downTime, lw::checks::notNegative);
    t.field("riseTime", &C::riseTime, lw::checks::notNegative);
}
