/*
 * Builds the unit shapes as lists of vertices and triangle indices. Flat faces come from addQuad,
 * round sides from revolve, which turns a profile about the y axis, and a cylinder's ends from
 * disc. These helpers append to the mesh they are given and count their indices from the vertices
 * already there, so they can be called one after another on the same mesh. fixWinding then
 * compares triangles with their normals, which therefore have to be right first.
 */
#include "engine/render/MeshData.h"

#include <cmath>

#include "engine/core/DetMath.h"

namespace lw {

namespace {

constexpr float kTau = 6.2831853f;

// Adds four vertices and two triangles split along a-c. The corners must follow the edge in order,
// or the triangles overlap. Vertices are not shared with neighbouring quads, which keeps edges
// hard: a box has 24 vertices, not 8.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = static_cast<uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    // a b c d go round the quad; keep the outward winding whichever way they were listed.
    Vec3 cr = Vec3::cross(b - a, c - a);
    if (Vec3::dot(cr, n) >= 0.f)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A surface of revolution about y from a profile of (radius, y, normal) rings.
struct Ring {
    float radius, y;
    float nr, ny;  // the profile normal: outward and up components
};
// The vertex at angle 0 is repeated at the full turn, so a ring holds slices + 1 vertices and the
// last quad needs no wrap-around. A 16 by 12 sphere has 13 rings of 17, 221 vertices.
void revolve(MeshData& m, const std::vector<Ring>& rings, int slices) {
    auto base = static_cast<uint32_t>(m.positions.size());
    for (const Ring& r : rings)
        for (int i = 0; i <= slices; ++i) {
            float a = kTau * static_cast<float>(i) / static_cast<float>(slices);
            float c = DetMath::cos(a), s = DetMath::sin(a);
            m.positions.push_back({r.radius * c, r.y, r.radius * s});
            m.normals.push_back(Vec3{r.nr * c, r.ny, r.nr * s}.normalized());
        }
    auto row = static_cast<uint32_t>(slices + 1);
    // Written as k + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // profile.
    for (uint32_t k = 0; k + 1 < rings.size(); ++k)
        for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
            uint32_t a = base + k * row + i, b = a + 1, c = a + row, d = c + 1;
            // Rings go bottom to top; seen from outside, a b d c is clockwise in x-z order,
            // so wind a c b / b c d to point outwards.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

// Starts at firstIndex so that earlier triangles are left alone. The three normals are summed
// because on round shapes they differ. A triangle collapsed to no area, as at a pole, gives 0 and
// stays as it is.
void fixWinding(MeshData& m, size_t firstIndex) {
    // Turn any triangle whose winding disagrees with its vertex normals.
    for (size_t t = firstIndex; t + 2 < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        if (Vec3::dot(Vec3::cross(b - a, c - a), n) < 0.f) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

// The rim has its own vertices because its normals point along y, unlike those of the side it
// meets.
void disc(MeshData& m, float y, float radius, int slices, bool up) {
    auto centre = static_cast<uint32_t>(m.positions.size());
    Vec3 n{0, up ? 1.f : -1.f, 0};
    m.positions.push_back({0, y, 0});
    m.normals.push_back(n);
    for (int i = 0; i <= slices; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(slices);
        m.positions.push_back({radius * DetMath::cos(a), y, radius * DetMath::sin(a)});
        m.normals.push_back(n);
    }
    size_t first = m.indices.size();
    for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
    // Both ends list their triangles in the same order, which can face only one way, so one of
    // them is turned here.
    fixWinding(m, first);
}

}  // namespace

MeshData MeshData::primitive(PrimitiveMesh kind) {
    switch (kind) {
        case PrimitiveMesh::Box: return box();
        case PrimitiveMesh::Sphere: return sphere();
        case PrimitiveMesh::Capsule: return capsule();
        case PrimitiveMesh::Cylinder: return cylinder();
        case PrimitiveMesh::Plane: return plane();
    }
    // Reached only by a value outside the enumeration, which is drawn as a box.
    return box();
}

MeshData MeshData::box() {
    MeshData m;
    const float h = 0.5f;
    addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    addQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

MeshData MeshData::sphere(int slices, int stacks) {
    MeshData m;
    std::vector<Ring> rings;
    for (int k = 0; k <= stacks; ++k) {
        // Runs from -90 to 90 degrees: with 12 stacks, k = 6 gives 0, the equator at radius 0.5
        // and y = 0.
        float phi = -kTau / 4.f + kTau / 2.f * static_cast<float>(k) / static_cast<float>(stacks);
        float c = DetMath::cos(phi), s = DetMath::sin(phi);
        rings.push_back({0.5f * c, 0.5f * s, c, s});
    }
    revolve(m, rings, slices);
    fixWinding(m, 0);
    return m;
}

MeshData MeshData::capsule(int slices, int capStacks, float height) {
    MeshData m;
    const float r = 0.5f;
    // Half the straight part: height 2 gives 0.5, so the ends reach y = -1 and 1. A height below 1
    // gives 0, a plain sphere.
    float half = std::max(height * 0.5f - r, 0.f);
    std::vector<Ring> rings;
    for (int k = 0; k <= capStacks; ++k) {
        float phi = -kTau / 4.f + kTau / 4.f * static_cast<float>(k) / static_cast<float>(capStacks);
        rings.push_back({r * DetMath::cos(phi), -half + r * DetMath::sin(phi), DetMath::cos(phi), DetMath::sin(phi)});
    }
    // Starts with a second equator ring; the band between it and the lower cap's last ring is the
    // straight side.
    for (int k = 0; k <= capStacks; ++k) {
        float phi = kTau / 4.f * static_cast<float>(k) / static_cast<float>(capStacks);
        rings.push_back({r * DetMath::cos(phi), half + r * DetMath::sin(phi), DetMath::cos(phi), DetMath::sin(phi)});
    }
    revolve(m, rings, slices);
    fixWinding(m, 0);
    return m;
}

MeshData MeshData::cylinder(int slices, float height) {
    MeshData m;
    float h = height * 0.5f;
    revolve(m, {{0.5f, -h, 1, 0}, {0.5f, h, 1, 0}}, slices);
    fixWinding(m, 0);
    disc(m, h, 0.5f, slices, true);
    disc(m, -h, 0.5f, slices, false);
    return m;
}

MeshData MeshData::plane() {
    MeshData m;
    // A single face at y = 0, so with back faces culled it does not show from below.
    addQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
    return m;
}

}  // namespace lw
