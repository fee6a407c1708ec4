/*
 * Turns a named primitive, or the collider's own vertex and index lists, into triangles appended
 * to the caller's arrays. Loading and triangle building share one name mapping, so both accept the
 * same spellings. Index checks are split: loading rejects negative values and incomplete triples,
 * while the upper bound is tested when triangles are built.
 */
#include "engine/physics/MeshCollider.h"

#include <string>

#include "engine/core/TypeBuilder.h"
#include "engine/physics/ShapeGeometry.h"

namespace lw {

namespace {
// Content may name primitives the way models do ("plane", "box").
std::string canonicalPrimitive(const std::string& p) {
    if (p == "plane") return "Plane";
    if (p == "quad") return "Quad";
    if (p == "cube" || p == "box" || p == "Box") return "Cube";
    // Other names pass through unchanged, including the empty one, so the load check can still
    // report an unknown name.
    return p;
}
}  // namespace

void MeshCollider::localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    // Taken before any vertex is pushed: the arrays may already hold other geometry, and new
    // indices must count from there.
    int base = static_cast<int>(verts.size());
    const std::string primitive = canonicalPrimitive(this->primitive);
    if (primitive == "Plane") {
        for (Vec3 v : {Vec3{-5, 0, -5}, Vec3{5, 0, -5}, Vec3{5, 0, 5}, Vec3{-5, 0, 5}}) verts.push_back(v + center);
        // This order makes the right-hand normal point up (+y); swapping two indices would turn
        // the plane face down.
        for (int i : {0, 2, 1, 0, 3, 2}) indices.push_back(base + i);
    } else if (primitive == "Quad") {
        for (Vec3 v : {Vec3{-0.5f, -0.5f, 0}, Vec3{0.5f, -0.5f, 0}, Vec3{0.5f, 0.5f, 0}, Vec3{-0.5f, 0.5f, 0}})
            verts.push_back(v + center);
        // Wound so the right-hand normal points along +z.
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    } else if (primitive == "Cube") {
        shapes::box(center, Vec3::one(), verts, indices);
    } else {
        int n = static_cast<int>(vertices.size());
        for (Vec3 v : vertices) verts.push_back(v + center);
        // Whole triangles with indices in range only; the rest was reported at load.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            // With 7 indices the loop takes the triples at 0 and 3 and ignores the seventh.
            int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            // Indices are compared with this collider's own count before base is added. With base
            // 8 and 4 vertices, triple 0 1 2 becomes 8 9 10, while one containing 4 is skipped.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            indices.insert(indices.end(), {base + a, base + b, base + c});
        }
    }
}

}  // namespace lw

LW_REGISTER_AS(lw::MeshCollider, MeshCollider) {
    lw::Collider::reflectCommon<lw::MeshCollider>(t);
    t.field("primitive", &lw::MeshCollider::primitive, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        auto p = lw::canonicalPrimitive(j.get<std::string>());
        // An empty name is valid and selects the custom vertices and triangles.
        if (!p.empty() && p != "Plane" && p != "Quad" && p != "Cube")
            ctx.fail("unknown primitive " + j.dump() + " (one of: Plane, Quad, Cube)");
    });
    t.field("vertices", &lw::MeshCollider::vertices);
    t.field("triangles", &lw::MeshCollider::triangles, [](const nlohmann::json& j, lw::CompileContext& ctx) {
        if (j.size() % 3 != 0) ctx.fail("expected three vertex indices per triangle, got " + std::to_string(j.size()));
        for (auto& e : j)
            if (e.get<int>() < 0) ctx.fail("vertex indices must not be negative, got " + e.dump());
    });
}
