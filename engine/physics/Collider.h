#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace lw {

class Rigidbody;
class SceneObject;
struct PhysicsEntry;

// A collision shape on a scene object. Without a Rigidbody on the object or above it, a
// collider is static level geometry; with one it moves with that body. A disabled
// collider (the component's enable flag) is in no query and no contact.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{};  // local offset of the shape from the object's origin

    // The body this collider moves with (on this object or an ancestor), or null.
    Rigidbody* attachedRigidbody() const;
    // The object that owns the attached body, if there is one, otherwise this collider's own.
    SceneObject& bodyObject() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The physics service rebuilds the shape when this is raised (after changing a field
    // of an enabled collider from code).
    void refresh();

    enum class Shape { Box, Sphere, Capsule, Mesh, Controller };
    virtual Shape shape() const = 0;
    // The surface as triangles in the object's space (scale not applied), for building
    // navigation meshes; round shapes come out faceted.
    virtual void localTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const = 0;
    // Sequence number of the latest enabling; orders query results.
    uint64_t enableOrder() const { return enableOrder_; }

    // Registers the fields every collider has (isTrigger, center).
    template <class T, class Builder>
    static void reflectCommon(Builder& t) {
        t.template field<bool>("isTrigger", &T::isTrigger);
        t.template field<Vec3>("center", &T::center);
    }

private:
    // The physics service's own pieces keep the collider's place in the Bullet world.
    friend class PhysicsBodies;
    friend class ControllerMover;
    PhysicsEntry* entry_ = nullptr;
    uint64_t enableOrder_ = 0;
};

}  // namespace lw
