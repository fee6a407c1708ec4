#pragma once

#include "engine/core/Vec3.h"

namespace lw {

// A half-line in world space; `direction` has unit length.
struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};

    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace lw
