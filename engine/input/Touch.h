#pragma once

#include "engine/core/EnumTraits.h"
#include "engine/core/Vec2.h"

namespace lw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger this frame. Positions are in pixels with y growing upwards.
struct Touch {
    int fingerId = 0;
    Vec2 position{};
    Vec2 deltaPosition{};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace lw

LW_ENUM_NAMES(lw::TouchPhase, {lw::TouchPhase::Began, "Began"}, {lw::TouchPhase::Moved, "Moved"},
              {lw::TouchPhase::Stationary, "Stationary"}, {lw::TouchPhase::Ended, "Ended"},
              {lw::TouchPhase::Canceled, "Canceled"});
