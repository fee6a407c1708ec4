#pragma once

#include "engine/core/Vec2.h"

namespace lw {

// An axis-aligned rectangle, y up.
struct Rect {
    Vec2 min{};
    Vec2 max{};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Edges included, so a point on the border between two buttons hits both tests.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Rect scaled(float s) const { return {min * s, max * s}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace lw
