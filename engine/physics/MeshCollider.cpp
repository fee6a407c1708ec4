#include "engine/physics/MeshCollider.h"

#include "engine/core/TypeBuilder.h"

namespace lw {

bool MeshCollider::localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    verts.clear();
    indices.clear();
    if (primitive == "Plane") {
        verts = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        indices = {0, 2, 1, 0, 3, 2};
    } else if (primitive == "Quad") {
        verts = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        indices = {0, 2, 1, 0, 3, 2};
    } else if (primitive == "Cube") {
        for (int i = 0; i < 8; ++i)
            verts.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
        indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    } else {
        verts = vertices;
        indices = triangles;
    }
    return !indices.empty();
}

}  // namespace lw

LW_REGISTER_AS(lw::MeshCollider, MeshCollider) {
    lw::Collider::reflectCommon<lw::MeshCollider>(t);
    t.field("primitive", &lw::MeshCollider::primitive);
    t.field("vertices", &lw::MeshCollider::vertices);
    t.field("triangles", &lw::MeshCollider::triangles);
}
