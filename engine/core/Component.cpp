/*
 * Passes a component's requests on to its object and world: the object supplies transform and
 * name, while the world keeps the routines and delayed calls, looked up by component. Nearly
 * everything here goes through object_, so the component must be attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace lw {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::name() const { return object_->name(); }

std::string Component::typeName() const { return type_ ? type_->name : std::string("Component"); }

// Setting the present value again does nothing, so the world is told only of real changes.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy() && !object_->destroying();
}

// A destroyed component starts nothing and gets 0 back.
uint64_t Component::startRoutine(Routine r) {
    if (destroyed_) return 0;
    return world().routines().start(this, std::move(r));
}

void Component::stopRoutine(uint64_t id) { world().routines().stop(id); }
void Component::stopAllRoutines() { world().routines().stopAll(this); }

void Component::invoke(const std::string& op, float delay) {
    if (destroyed_) return;
    world().delayedCalls().schedule(*this, op, delay);
}
void Component::cancelInvoke(const std::string& op) { world().delayedCalls().cancel(*this, op); }
void Component::cancelInvoke() { world().delayedCalls().cancelAll(*this); }
bool Component::isInvoking(const std::string& op) const { return world().delayedCalls().pending(*this, op); }

}  // namespace lw
