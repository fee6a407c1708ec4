#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace lw {

// The single-instance rule of the level's managers: the first one to be created becomes
// `instance`; a later one, while that first one lives, removes its own scene object. Returns
// whether `self` is the instance.
template <class T>
bool claimSingleInstance(Ref<T>& instance, T& self) {
    if (instance && instance.get() != &self) {
        self.world().destroy(&self.object());
        return false;
    }
    instance = &self;
    return true;
}

}  // namespace lw
