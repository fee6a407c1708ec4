#pragma once

// Engine-internal: the Bullet world the physics service simulates and queries. Only the
// physics sources include this (it pulls in Bullet).

#include <btBulletDynamicsCommon.h>

namespace lw {

class LayerMatrix;
struct PhysicsEntry;

// Bullet's collision world and solver, with the filter that decides which pairs of
// entries Bullet looks at. Each entry goes in with its layer as its broadphase group and
// the layers it meets as its mask, so pairs the layer matrix keeps apart (zombie against
// zombie) are turned down by one test of two words, before anything else is looked at.
class PhysicsScene {
public:
    explicit PhysicsScene(const LayerMatrix& layers);
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Files the entry under its object's layer as it is now.
    void add(PhysicsEntry& e);
    // Out and in again: under its object's layer now and the matrix now, with its pairs
    // found afresh (Bullet looks for new pairs only when something moves).
    void refile(PhysicsEntry& e);
    // An entry that has no Bullet object yet is left alone.
    void remove(PhysicsEntry& e);

    btDiscreteDynamicsWorld& dynamics() { return dynamics_; }
    // A static entry moved by code: its bounds follow it now (nothing else updates them).
    void moved(PhysicsEntry& e);
    btCollisionDispatcher& dispatcher() { return dispatcher_; }
    btDbvtBroadphase& broadphase() { return broadphase_; }

private:
    // The layer matrix, never two parts of one body, never two pieces of level geometry.
    struct PairFilter : btOverlapFilterCallback {
        explicit PairFilter(const LayerMatrix& layers) : layers(layers) {}
        const LayerMatrix& layers;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    // Bullet refreshes the bounds of every object before every step. A static one's bounds
    // handed to the broadphase again count as a move: it leaves the broadphase's tree of
    // things that stand still and is tested against everything, the floor against every
    // zombie, each step. Static objects are left out here and refreshed when code moves
    // them (moved()).
    struct Dynamics : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void updateAabbs() override;
    };

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    Dynamics dynamics_{&dispatcher_, &broadphase_, &solver_, &config_};
    PairFilter filter_;
};

}  // namespace lw
