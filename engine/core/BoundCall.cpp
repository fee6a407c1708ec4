/*
 * Runs a bound operation on its target, provided both are still there.
 */
#include "engine/core/BoundCall.h"

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace lw {

bool BoundCall::invoke() const {
    Component* c = target.get();
    if (!c || !op) return false;
    op->call(*c, arg);
    return true;
}

}  // namespace lw
