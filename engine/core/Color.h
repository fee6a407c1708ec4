/*
 * An RGBA colour value, opaque white by default, with a few presets and a blend.
 */
#pragma once

#include <algorithm>

namespace lw {

// Four float channels in [0, 1], alpha last.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }

    constexpr bool operator==(const Color&) const = default;

    // t is clamped first, so 1.5 gives `to` exactly like 1. From black to white, 0.25 gives 0.25
    // in r, g and b.
    static constexpr Color lerp(Color from, Color to, float t) {
        t = std::clamp(t, 0.f, 1.f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
};

}  // namespace lw
