/*
 * Forwards movement requests to the world's NavMesh service and keeps the agent's side of their
 * outcome. The component does no path planning or stepping itself: NavMesh, as a friend, fills in
 * the position, velocity and remaining distance during its own phase, and the getters read those.
 * Enabling registers the agent and disabling removes it, so requests made while disabled are
 * refused.
 */
#include "engine/nav/NavAgent.h"

#include <cmath>
#include <limits>

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/core/FieldChecks.h"

namespace lw {

NavAgent::~NavAgent() = default;

namespace {
NavMesh* navOf(const Component& c) { return c.world().service<NavMesh>(); }
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

bool NavAgent::setDestination(Vec3 target) {
    if (!finite(target)) return false;
    destination_ = target;
    NavMesh* nav = navOf(*this);
    // requestDestination reads hasPath_ and arrived_ to choose between bending the old path and
    // planning anew, so both are set after it returns. A refused request leaves them as they were.
    if (!nav || !isActiveAndEnabled() || !nav->requestDestination(*this, target)) return false;
    hasPath_ = true;
    arrived_ = false;
    // Until the crowd has planned, the straight distance stands in for the path's length,
    // so a caller comparing it with stoppingDistance right away does not think it arrived.
    remaining_ = Vec3::distance(simPosition_, target_);
    return true;
}

void NavAgent::resetPath() {
    hasPath_ = false;
    arrived_ = false;
    if (NavMesh* nav = navOf(*this)) nav->stopAgent(*this);
}

float NavAgent::remainingDistance() const {
    return hasPath_ ? remaining_ : std::numeric_limits<float>::infinity();
}

bool NavAgent::warp(Vec3 position) {
    NavMesh* nav = navOf(*this);
    if (!nav || !isActiveAndEnabled() || !finite(position)) return false;
    hasPath_ = false;
    arrived_ = false;
    return nav->warpAgent(*this, position);
}

bool NavAgent::isOnNavMesh() const {
    NavMesh* nav = navOf(*this);
    return nav && nav->agentOnMesh(*this);
}

// Without a crowd slot (agentIndex_ is -1) the simulated values are stale, so these two fall back
// to zero and to the transform.
Vec3 NavAgent::velocity() const { return agentIndex_ >= 0 ? velocity_ : Vec3{}; }
Vec3 NavAgent::nextPosition() const { return agentIndex_ >= 0 ? simPosition_ : transform().position(); }

void NavAgent::onEnable() {
    hasPath_ = false;
    arrived_ = false;
    if (NavMesh* nav = navOf(*this)) nav->addAgent(*this);
}

void NavAgent::onDisable() {
    if (NavMesh* nav = navOf(*this)) nav->removeAgent(*this);
    hasPath_ = false;
}

// NavMesh keeps plain pointers to its agents, so this one must be off the list before it goes.
// Removing it twice does no harm.
void NavAgent::onDestroy() { onDisable(); }

}  // namespace lw

// Speeds and distances may be zero, but a body needs some size. Code that sets the fields directly
// bypasses these checks, which is why NavMesh clamps the values again.
LW_REGISTER_AS(lw::NavAgent, NavAgent) {
    t.field("speed", &lw::NavAgent::speed, lw::checks::notNegative);
    t.field("angularSpeed", &lw::NavAgent::angularSpeed, lw::checks::notNegative);
    t.field("acceleration", &lw::NavAgent::acceleration, lw::checks::notNegative);
    t.field("stoppingDistance", &lw::NavAgent::stoppingDistance, lw::checks::notNegative);
    t.field("radius", &lw::NavAgent::radius, lw::checks::positive);
    t.field("height", &lw::NavAgent::height, lw::checks::positive);
    t.field("updatePosition", &lw::NavAgent::updatePosition);
    t.field("updateRotation", &lw::NavAgent::updateRotation);
    t.field("isStopped", &lw::NavAgent::isStopped);
}
