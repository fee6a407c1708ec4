#include "engine/nav/NavMesh.h"

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"

namespace lw {

struct NavMesh::Impl {};

NavMesh::NavMesh(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::samplePosition(Vec3, float, Vec3&) const { return false; }
bool NavMesh::hasMesh() const { return false; }
bool NavMesh::build() { return false; }
int NavMesh::polygonCount() const { return 0; }
void NavMesh::onPhase(FramePhase) {}
void NavMesh::onSceneUnloading() {}
void NavMesh::onSceneLoaded() {}
void NavMesh::addAgent(NavAgent&) {}
void NavMesh::removeAgent(NavAgent&) {}

}  // namespace lw

LW_REGISTER_SERVICE(Navigation, 300, [](lw::World& w) { w.addService(std::make_unique<lw::NavMesh>(w)); });
