/*
 * Builds a rotation from a direction, reads angles back out of one, and blends between two.
 * Reading angles and blending expect unit quaternions, and the trigonometry goes through DetMath.
 */
#include "engine/core/Quat.h"

#include <algorithm>

#include "engine/core/DetMath.h"

namespace lw {

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return identity();
    Vec3 r = Vec3::cross(up, f);
    if (r.sqrLength() < 1e-12f) {
        // Looking straight along `up`: any right axis will do, pick one that is stable.
        r = Vec3::cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::forward(), f);
    }
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves first for a component that is large, which keeps the divisor s away from
    // zero. A half turn about y has the diagonal -1, 1, -1 and trace -1: the trace formula would
    // divide by zero, while the m11 branch gets s = 4 and y = 1.
    if (trace > 0.f) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): y * x * z order. Angles in [0, 360).
    float sinX = 2.f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin has no answer.
    sinX = std::clamp(sinX, -1.f, 1.f);
    float ex = DetMath::asin(sinX);
    float ey, ez;
    if (std::fabs(sinX) < 0.9999f) {
        ey = DetMath::atan2(2.f * (w * y + x * z), 1.f - 2.f * (x * x + y * y));
        ez = DetMath::atan2(2.f * (w * z + x * y), 1.f - 2.f * (x * x + z * z));
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same line and cannot be told
        // apart, so y takes the whole turn.
        ey = DetMath::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
        ez = 0.f;
    }
    auto wrap = [](float rad) {
        float d = rad * kRadToDeg;
        d = std::fmod(d, 360.f);
        // fmod keeps the sign, so -90 becomes 270 here.
        if (d < 0.f) d += 360.f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    float d = dot(a, b);
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way round.
    if (d < 0.f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // This close, sin(th) is almost zero and a poor divisor, so a straight blend, brought back to
    // unit length, stands in. A dot product rounded past 1 also lands here and stays away from
    // acos.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = DetMath::acos(d);
    float s = DetMath::sin(th);
    float wa = DetMath::sin((1.f - t) * th) / s;
    float wb = DetMath::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace lw
