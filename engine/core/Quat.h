#pragma once

#include <cmath>

#include "engine/core/DetMath.h"
#include "engine/core/Vec3.h"

namespace lw {

struct Quat {
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.normalized();
        float h = degrees * 0.5f * kDegToRad;
        float s = DetMath::sin(h);
        return {n.x * s, n.y * s, n.z * s, DetMath::cos(h)};
    }

    // Degrees about x, y and z, applied z first, then x, then y, the order content is
    // authored in. Posing asks this for every part of every zombie each frame, mostly with
    // one angle set: an angle of zero turns nothing and is left out of the product.
    static Quat euler(float ex, float ey, float ez) {
        auto half = [](float degrees, float& s, float& c) {
            float h = degrees * 0.5f * kDegToRad;
            s = DetMath::sin(h);
            c = DetMath::cos(h);
        };
        float s, c;
        Quat q = identity();
        if (ey != 0.f) {
            half(ey, s, c);
            q = {0.f, s, 0.f, c};
        }
        if (ex != 0.f) {
            half(ex, s, c);
            q = q * Quat{s, 0.f, 0.f, c};
        }
        if (ez != 0.f) {
            half(ez, s, c);
            q = q * Quat{0.f, 0.f, s, c};
        }
        return q;
    }
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }

    // Rotation whose forward axis points along `forward` and whose up axis leans toward `up`.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    Vec3 eulerAngles() const;

    constexpr Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    constexpr Vec3 operator*(const Vec3& v) const {
        // v + 2w(q x v) + 2 q x (q x v)
        Vec3 q{x, y, z};
        Vec3 t = Vec3::cross(q, v) * 2.f;
        return v + t * w + Vec3::cross(q, t);
    }

    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : identity();
    }
    constexpr bool operator==(const Quat&) const = default;

    static constexpr float dot(const Quat& a, const Quat& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float angle(const Quat& a, const Quat& b) {
        float d = std::fabs(dot(a, b));
        d = d > 1.f ? 1.f : d;
        return 2.f * DetMath::acos(d) * kRadToDeg;
    }
    static Quat slerp(Quat a, Quat b, float t);

    static constexpr float kDegToRad = 0.017453292519943295f;
    static constexpr float kRadToDeg = 57.29577951308232f;
};

}  // namespace lw
