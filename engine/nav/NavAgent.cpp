#include "engine/nav/NavAgent.h"

#include <limits>

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace lw {

NavAgent::~NavAgent() = default;

bool NavAgent::setDestination(Vec3 target) {
    destination_ = target;
    return false;
}
void NavAgent::resetPath() { hasPath_ = false; }
float NavAgent::remainingDistance() const {
    return hasPath_ ? remaining_ : std::numeric_limits<float>::infinity();
}
bool NavAgent::warp(Vec3 position) {
    transform().setPosition(position);
    return false;
}
bool NavAgent::isOnNavMesh() const { return agentIndex_ >= 0; }
Vec3 NavAgent::velocity() const { return velocity_; }
Vec3 NavAgent::nextPosition() const { return simPosition_; }

void NavAgent::onEnable() {
    if (auto* n = world().service<NavMesh>()) n->addAgent(*this);
}
void NavAgent::onDisable() {
    if (auto* n = world().service<NavMesh>()) n->removeAgent(*this);
}
void NavAgent::onDestroy() { onDisable(); }

}  // namespace lw

LW_REGISTER_AS(lw::NavAgent, NavAgent) {
    t.field("speed", &lw::NavAgent::speed);
    t.field("angularSpeed", &lw::NavAgent::angularSpeed);
    t.field("acceleration", &lw::NavAgent::acceleration);
    t.field("stoppingDistance", &lw::NavAgent::stoppingDistance);
    t.field("radius", &lw::NavAgent::radius);
    t.field("height", &lw::NavAgent::height);
    t.field("updatePosition", &lw::NavAgent::updatePosition);
    t.field("updateRotation", &lw::NavAgent::updateRotation);
    t.field("isStopped", &lw::NavAgent::isStopped);
}
