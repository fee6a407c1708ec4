/*
 * Holds delayed operation calls in one list and runs those that have come due. Scheduling resolves
 * the operation's name at once, so a wrong name is logged and dropped there and running needs no
 * lookup. Cancelling matches entries by the component's address.
 */
#include "engine/core/DelayedCalls.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace lw {

namespace {
// A delay of 0.1f is about 0.1000000015 as a double, so a clock at exactly 0.1 would miss it
// without this margin.
constexpr double kTimeSlack = 1e-6;
}

void DelayedCalls::schedule(Component& c, const std::string& op, float delay) {
    const TypeInfo* t = c.type();
    const OperationInfo* info = t ? t->operation(op) : nullptr;
    if (!info || info->arg != ArgKind::None) {
        log_.warning("[Engine] Cannot invoke '" + op + "' on " + c.name() + ": " +
                     (t ? t->name : std::string("an unregistered component")) +
                     " has no such operation without arguments");
        return;
    }
    calls_.push_back({Ref<Component>(&c), &c, info, time_.time() + std::max(0.f, delay),
                      time_.frameCount(), seq_++});
}

void DelayedCalls::cancel(const Component& c, const std::string& op) {
    std::erase_if(calls_, [&](const Call& k) { return k.owner == &c && k.op->name == op; });
}

void DelayedCalls::cancelAll(const Component& c) {
    std::erase_if(calls_, [&](const Call& k) { return k.owner == &c; });
}

bool DelayedCalls::pending(const Component& c, const std::string& op) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& k) { return k.owner == &c && k.op->name == op && k.target; });
}

void DelayedCalls::runDue() {
    double now = time_.time();
    // Due calls leave calls_ before running, because an operation may schedule or cancel and so
    // change calls_.
    std::vector<Call> due;
    std::erase_if(calls_, [&](const Call& k) {
        if (!k.target) return true;  // its component is gone
        if (k.due <= now + kTimeSlack) {
            due.push_back(k);
            return true;
        }
        return false;
    });
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) { return a.seq < b.seq; });
    // An earlier call may have destroyed this target, so it is looked up again here.
    for (auto& k : due)
        if (Component* c = k.target.get()) k.op->call(*c, OpArg::none());
}

}  // namespace lw
