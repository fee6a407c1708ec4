/*
 * Builds triangle meshes for the primitive collider shapes by appending vertices and indices to
 * the caller's lists. Spheres and capsules share one generator, a sphere being a capsule with no
 * straight part. Earlier content of the lists is kept, so several shapes can go into one pair of
 * lists.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DetMath.h"

namespace lw::shapes {

void box(Vec3 c, Vec3 size, std::vector<Vec3>& verts, std::vector<int>& indices) {
    // New indices count from the vertices already present; without this offset a second shape
    // would point into the first one's corners.
    int base = static_cast<int>(verts.size());
    Vec3 h = size * 0.5f;
    // The bits of i pick the sign per axis, 1 for x, 2 for y, 4 for z: corner 5 is (+x, -y, +z).
    // The face table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        verts.push_back({c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)});
    static const int kFaces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (int f : kFaces) indices.push_back(base + f);
}

namespace {

// A ring-and-stack sphere split at its equator by `halfGap` along y (a capsule when > 0),
// then turned so y becomes `axis`.
void roundShape(Vec3 c, float r, float halfGap, int axis, std::vector<Vec3>& verts, std::vector<int>& indices) {
    constexpr int kRings = 12, kStacks = 8;  // stacks per hemisphere = kStacks / 2
    constexpr float kPi = 3.14159265358979f;
    int base = static_cast<int>(verts.size());
    auto place = [&](Vec3 p) {
        Vec3 q = axis == 0 ? Vec3{p.y, p.x, p.z} : axis == 2 ? Vec3{p.x, p.z, p.y} : p;
        verts.push_back(c + q);
    };
    // Rows from the top pole to the bottom one; the equator row appears twice for a capsule.
    std::vector<float> rowY, rowR;
    for (int s = 0; s <= kStacks; ++s) {
        float a = kPi * static_cast<float>(s) / kStacks;
        float y = DetMath::cos(a) * r, rr = DetMath::sin(a) * r;
        // A capsule replaces the equator with two rows of equal radius, and the band between them
        // becomes its straight side. A sphere gets 9 rows, a capsule 10.
        if (s == kStacks / 2 && halfGap > 0.f) {
            rowY.push_back(halfGap);
            rowR.push_back(rr);
            rowY.push_back(-halfGap);
            rowR.push_back(rr);
            continue;
        }
        rowY.push_back(y + (s < kStacks / 2 ? halfGap : -halfGap));
        rowR.push_back(rr);
    }
    int rows = static_cast<int>(rowY.size());
    for (int row = 0; row < rows; ++row)
        for (int k = 0; k < kRings; ++k) {
            float a = 2.f * kPi * static_cast<float>(k) / kRings;
            place({DetMath::cos(a) * rowR[static_cast<size_t>(row)], rowY[static_cast<size_t>(row)],
                   DetMath::sin(a) * rowR[static_cast<size_t>(row)]});
        }
    for (int row = 0; row + 1 < rows; ++row)
        for (int k = 0; k < kRings; ++k) {
            // The modulo closes the ring, joining vertex 11 back to vertex 0.
            int a = base + row * kRings + k, b = base + row * kRings + (k + 1) % kRings;
            int d = a + kRings, e = b + kRings;
            indices.insert(indices.end(), {a, b, d, b, e, d});
        }
}

}  // namespace

void sphere(Vec3 c, float radius, std::vector<Vec3>& verts, std::vector<int>& indices) {
    roundShape(c, radius, 0.f, 1, verts, indices);
}

void capsule(Vec3 c, float radius, float height, int axis, std::vector<Vec3>& verts, std::vector<int>& indices) {
    // Height 2 with radius 0.5 gives a half gap of 0.5, so the tips lie at 1 and -1. A height
    // below twice the radius is clamped to a plain sphere.
    roundShape(c, radius, std::max(0.f, height * 0.5f - radius), axis, verts, indices);
}

}  // namespace lw::shapes
