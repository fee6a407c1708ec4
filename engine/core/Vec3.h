/*
 * Provides the three-float value type used for positions, directions, scales and Euler angles.
 * Operators and helpers work on copies, apart from the compound assignments and the mutable index
 * operator, which change the vector in place.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace lw {

// World axes follow the game's content: x right, y up, z forward (left-handed).
struct Vec3 {
    float x = 0.f, y = 0.f, z = 0.f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // Index 0 is x and 1 is y; any other index reads or writes z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        // Vectors of length 1e-5 or less become zero, so callers must allow for a result that is
        // not unit length.
        return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }

    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign. cross(right(), up()) works out as
    // {0, 0, 1}, which is forward().
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
        // Clamping keeps the result between a and b: t = 1.5 gives b. Use lerpUnclamped to go past
        // the ends.
        t = std::clamp(t, 0.f, 1.f);
        return a + (b - a) * t;
    }
    static constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
        Vec3 d = to - from;
        float l = d.length();
        // Returning the target itself when it is within reach prevents overshoot and lets repeated
        // calls settle exactly. The tiny-length test avoids a division by zero that a negative
        // maxStep would otherwise let through.
        if (l <= maxStep || l < 1e-9f) return to;
        // From x = 0 to x = 10 with maxStep 3, d / l is 1 along x and the result is x = 3.
        return from + d / l * maxStep;
    }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

}  // namespace lw
