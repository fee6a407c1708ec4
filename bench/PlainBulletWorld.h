#pragma once

#include <btBulletDynamicsCommon.h>

namespace lw::bench {

// A dynamics world on plain Bullet with the defaults, for the yardsticks the game's own
// physics is measured against.
struct PlainBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace lw::bench
