/*
 * Works out the one scale that takes canvas units to screen pixels, and keeps the canvas in the
 * UiSystem's list while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DetMath.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace lw {

float Canvas::scaleFactor(Vec2 screen) const {
    // Sizes of 1 or less count as 1, so the divisions and logarithms below stay finite.
    float rw = referenceWidth > 1.f ? referenceWidth : 1.f;
    float rh = referenceHeight > 1.f ? referenceHeight : 1.f;
    float sw = screen.x > 1.f ? screen.x : 1.f;
    float sh = screen.y > 1.f ? screen.y : 1.f;
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // Blend in log space: halfway between "twice as wide" and "half as tall" is 1, not 1.25.
    float lw2 = DetMath::log2(sw / rw), lh2 = DetMath::log2(sh / rh);
    // A 1920x1080 reference on a 2400x1080 screen at match 0.5: the ratios are 1.25 and 1, so the
    // scale is sqrt(1.25), about 1.118.
    float scale = DetMath::exp2(lw2 + (lh2 - lw2) * m);
    // The minimums can lower the scale but not raise it.
    if (minimumWidth > 1.f) scale = std::min(scale, sw / minimumWidth);
    if (minimumHeight > 1.f) scale = std::min(scale, sh / minimumHeight);
    return scale;
}

void Canvas::onEnable() {
    if (UiSystem* ui = world().service<UiSystem>()) ui->add(this);
}

void Canvas::onDisable() {
    if (UiSystem* ui = world().service<UiSystem>()) ui->remove(this);
}

}  // namespace lw

LW_REGISTER_AS(lw::Canvas, Canvas) {
    t.field("referenceWidth", &lw::Canvas::referenceWidth);
    t.field("referenceHeight", &lw::Canvas::referenceHeight);
    t.field("matchWidthOrHeight", &lw::Canvas::matchWidthOrHeight);
    t.field("minimumWidth", &lw::Canvas::minimumWidth);
    t.field("minimumHeight", &lw::Canvas::minimumHeight);
    t.field("sortingOrder", &lw::Canvas::sortingOrder);
}
