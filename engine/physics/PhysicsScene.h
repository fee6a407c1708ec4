#pragma once

// Engine-internal: the Bullet world the physics service simulates and queries. Only the
// physics sources include this (it pulls in Bullet).

#include <btBulletDynamicsCommon.h>

namespace lw {

class LayerMatrix;
struct PhysicsEntry;

// Bullet's collision world and solver, with the filter that decides which pairs of
// entries Bullet looks at.
class PhysicsScene {
public:
    explicit PhysicsScene(const LayerMatrix& layers);
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    void add(PhysicsEntry& e);
    // An entry that has no Bullet object yet is left alone.
    void remove(PhysicsEntry& e);

    btDiscreteDynamicsWorld& dynamics() { return dynamics_; }
    btCollisionDispatcher& dispatcher() { return dispatcher_; }
    btDbvtBroadphase& broadphase() { return broadphase_; }

private:
    // The layer matrix, never two parts of one body, never two pieces of level geometry.
    struct PairFilter : btOverlapFilterCallback {
        explicit PairFilter(const LayerMatrix& layers) : layers(layers) {}
        const LayerMatrix& layers;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld dynamics_{&dispatcher_, &broadphase_, &solver_, &config_};
    PairFilter filter_;
};

}  // namespace lw
