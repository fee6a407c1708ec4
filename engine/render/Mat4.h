/*
 * Matrix arithmetic for placing objects, viewing and projecting, for column vectors: in a * b, b
 * is applied first. The default value is the identity, and most builders start from it and
 * overwrite only the cells they need.
 */
#pragma once

#include <array>
#include <cmath>

#include "engine/core/DetMath.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace lw {

// A 4x4 matrix in column-major order (m[col * 4 + row]), the layout GL takes as is.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    // The translation's x, at(0, 3), is m[12].
    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rw = 0; rw < 4; ++rw) {
                float s = 0.f;
                for (int k = 0; k < 4; ++k) s += at(rw, k) * o.at(k, c);
                r.at(rw, c) = s;
            }
        return r;
    }

    Vec3 transformPoint(Vec3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        return {x, y, z};
    }
    // x, y, z divided by w; `w` receives the divisor.
    Vec3 project(Vec3 p, float& w) const {
        Vec3 v = transformPoint(p);
        w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        // A w close to zero returns the undivided point, so check `w` before using the result.
        // With perspective(), w is -z, which is negative behind the eye.
        return std::fabs(w) > 1e-12f ? v / w : v;
    }
    // Leaves out the fourth column, so translation has no effect; scale still does, so the length
    // may change.
    Vec3 transformDirection(Vec3 d) const {
        return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
                at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
    }

    static Mat4 translation(Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scale(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotation(Quat q) {
        Mat4 r;
        // The columns are where the rotation takes the three axes.
        Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
        r.at(0, 0) = x.x; r.at(1, 0) = x.y; r.at(2, 0) = x.z;
        r.at(0, 1) = y.x; r.at(1, 1) = y.y; r.at(2, 1) = y.z;
        r.at(0, 2) = z.x; r.at(1, 2) = z.y; r.at(2, 2) = z.z;
        return r;
    }
    // Equals translation * rotation * scale: scaling the rotation's columns applies the scale
    // along the object's own axes, before it is turned.
    static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
        Mat4 r = rotation(q);
        for (int row = 0; row < 3; ++row) {
            r.at(row, 0) *= s.x;
            r.at(row, 1) *= s.y;
            r.at(row, 2) *= s.z;
        }
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    // GL-style perspective: right-handed eye space looking down -z, depth to -1..1.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        float f = 1.f / DetMath::tan(fovYDegrees * 0.5f * Quat::kDegToRad);
        Mat4 r;
        // Clears the identity's diagonal; a 1 left at (3, 3) would be added to every w.
        r.m.fill(0.f);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        // With near 1 and far 3 these two cells are -2 and -3: z = -1 gives -1 / 1 = -1, and z =
        // -3 gives 3 / 3 = 1.
        r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.at(2, 3) = 2.f * farZ * nearZ / (nearZ - farZ);
        r.at(3, 2) = -1.f;
        return r;
    }
    // Maps the box to -1..1 on each axis, with w staying 1. For left 0 and right 10 the x scale is
    // 0.2 and the offset -1, so x = 10 lands on 1. Opposite bounds must differ, as their
    // differences are divisors.
    static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
        Mat4 r;
        r.at(0, 0) = 2.f / (right - left);
        r.at(1, 1) = 2.f / (top - bottom);
        r.at(2, 2) = -2.f / (farZ - nearZ);
        r.at(0, 3) = -(right + left) / (right - left);
        r.at(1, 3) = -(top + bottom) / (top - bottom);
        r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }
    // The inverse of a rotation and translation (no scale).
    static Mat4 rigidInverse(Vec3 t, Quat q) {
        Mat4 r = rotation(q.inverse());
        // Undoing p' = Rp + t gives p = R⁻¹p' - R⁻¹t, so the translation is negated and turned as
        // well.
        Vec3 it = q.inverse() * -t;
        r.at(0, 3) = it.x;
        r.at(1, 3) = it.y;
        r.at(2, 3) = it.z;
        return r;
    }
};

}  // namespace lw
