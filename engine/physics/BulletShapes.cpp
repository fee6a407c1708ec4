/*
 * Turns colliders into Bullet collision shapes and condenses the fields that determine a shape
 * into a row of floats that can be compared. Box, sphere and capsule take the object's scale as
 * absolute values, the controller ignores it, and a mesh has it baked into its vertices with the
 * sign kept. Mesh shapes read their triangles from buffers held in the PhysicsEntry, so that entry
 * has to outlive the shape.
 */
#include "engine/physics/BulletShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/SphereCollider.h"

namespace lw::bullet {

namespace {

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Returns null when no triangles are left, which callers of makeShape must expect. Otherwise the
// caller owns the returned shape, while the vertex, index and array objects stay with the entry.
btCollisionShape* makeMeshShape(MeshCollider& m, Vec3 scale, PhysicsEntry& e, Log& log) {
    int n = static_cast<int>(m.vertices.size());
    for (int idx : m.triangles)
        if (m.primitive.empty() && idx >= n) {
            log.error(format("MeshCollider on '{0}': triangle index {1} is out of range ({2} vertices); "
                             "those triangles are left out",
                             m.object().path(), idx, n));
            // One message per mesh is enough, however many indices are out of range.
            break;
        }
    std::vector<Vec3> verts;
    m.localTriangles(verts, e.meshIndices);
    if (e.meshIndices.empty()) {
        log.error(format("MeshCollider on '{0}': no triangles, so it collides with nothing", m.object().path()));
        return nullptr;
    }
    e.meshVerts.clear();
    for (Vec3 v : verts) {
        // The signed scale is used here, so a negative axis mirrors the mesh.
        Vec3 w = Vec3::scale(v, scale);
        e.meshVerts.insert(e.meshVerts.end(), {w.x, w.y, w.z});
    }
    btIndexedMesh im;
    im.m_numTriangles = static_cast<int>(e.meshIndices.size() / 3);
    // Bullet keeps these pointers and does not copy the data. Changing or resizing meshIndices or
    // meshVerts while the shape is in use would leave it reading stale memory.
    im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(e.meshIndices.data());
    im.m_triangleIndexStride = 3 * sizeof(int);
    im.m_numVertices = static_cast<int>(verts.size());
    im.m_vertexBase = reinterpret_cast<const unsigned char*>(e.meshVerts.data());
    im.m_vertexStride = 3 * sizeof(float);
    e.meshArray = std::make_unique<btTriangleIndexVertexArray>();
    e.meshArray->addIndexedMesh(im, PHY_INTEGER);
    return new btBvhTriangleMeshShape(e.meshArray.get(), true);
}

}  // namespace

// Each call allocates a new shape that the caller must delete. The small minimum on sizes keeps a
// flat or zero-sized collider from becoming a degenerate shape.
btCollisionShape* makeShape(Collider& c, Vec3 scale, PhysicsEntry& e, Log& log) {
    Vec3 s = absScale(scale);
    switch (c.shape()) {
        case Collider::Shape::Box: {
            // Bullet takes half extents: size 2 at scale 3 gives 3.
            Vec3 h = Vec3::scale(static_cast<BoxCollider&>(c).size, s) * 0.5f;
            return new btBoxShape(toBt({std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)}));
        }
        case Collider::Shape::Sphere: {
            // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2,
            // 1) becomes 1.
            float r = static_cast<SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
            return new btSphereShape(std::max(r, 1e-3f));
        }
        case Collider::Shape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            // Directions 0, 1 and 2 are X, Y and Z; anything outside is pulled to the nearest, so
            // 5 means Z.
            int axis = std::clamp(cap.direction, 0, 2);
            float along = s[axis];
            // The two axes other than the capsule's own; for Y (1) they are 2 and 0.
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(cap.radius * across, 1e-3f);
            // Bullet wants the length between the cap centres, while height includes both caps.
            // Height 2 and radius 0.5 at scale 1 leave 1; a capsule shorter than its caps becomes
            // a sphere.
            float cyl = std::max(cap.height * along - 2.f * r, 0.f);
            if (axis == 0) return new btCapsuleShapeX(r, cyl);
            if (axis == 2) return new btCapsuleShapeZ(r, cyl);
            return new btCapsuleShape(r, cyl);
        }
        case Collider::Shape::Controller: {
            auto& cc = static_cast<CharacterController&>(c);
            float r = std::max(cc.radius, 1e-3f);
            return new btCapsuleShape(r, std::max(cc.height - 2.f * r, 0.f));
        }
        case Collider::Shape::Mesh: return makeMeshShape(static_cast<MeshCollider&>(c), scale, e, log);
    }
    return nullptr;
}

Vec3 scaledCentre(const Collider& c, Vec3 scale) {
    // A mesh places itself by its vertices, so its centre field has no effect.
    if (c.shape() == Collider::Shape::Mesh) return {};
    return Vec3::scale(c.center, scale);
}

// Has to cover every field makeShape reads, or a change to that field would not show in the
// signature. A new shape parameter needs a slot here too.
ShapeSignature signatureOf(const Collider& c) {
    // The controller's shape ignores scale, so a fixed one keeps rescaling the object from
    // changing its signature.
    Vec3 scale = c.shape() == Collider::Shape::Controller ? Vec3::one() : c.transform().lossyScale();
    ShapeSignature s;
    auto& v = s.values;
    v[0] = static_cast<float>(c.shape());
    v[1] = c.isTrigger ? 1.f : 0.f;
    v[2] = c.center.x;
    v[3] = c.center.y;
    v[4] = c.center.z;
    v[5] = scale.x;
    v[6] = scale.y;
    v[7] = scale.z;
    switch (c.shape()) {
        case Collider::Shape::Box: {
            Vec3 size = static_cast<const BoxCollider&>(c).size;
            v[8] = size.x;
            v[9] = size.y;
            v[10] = size.z;
            break;
        }
        case Collider::Shape::Sphere: v[8] = static_cast<const SphereCollider&>(c).radius; break;
        case Collider::Shape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            v[8] = k.radius;
            v[9] = k.height;
            v[10] = static_cast<float>(k.direction);
            break;
        }
        case Collider::Shape::Controller: {
            auto& k = static_cast<const CharacterController&>(c);
            v[8] = k.radius;
            v[9] = k.height;
            break;
        }
        case Collider::Shape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            // Sixteen bits of the hash fit a float exactly; a full hash would be rounded.
            v[8] = static_cast<float>(std::hash<std::string>{}(m.primitive) & 0xffff);
            v[9] = static_cast<float>(m.vertices.size());
            v[10] = static_cast<float>(m.triangles.size());
            break;
        }
    }
    return s;
}

}  // namespace lw::bullet
