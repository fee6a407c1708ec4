#include "engine/input/PlayerInputService.h"

#include <algorithm>
#include <memory>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"

LW_REGISTER_SERVICE(PlayerInput, 50, [](lw::World& w) { w.addService(std::make_unique<lw::PlayerInputService>(w)); });

namespace lw {

void PlayerInputService::add(PlayerInput* p) {
    for (auto& r : inputs_)
        if (r == p) return;
    inputs_.emplace_back(p);
}

void PlayerInputService::remove(PlayerInput* p) {
    for (auto& r : inputs_)
        if (r.get() == p) r = nullptr;
    needsCompaction_ = true;
}

void PlayerInputService::onPhase(FramePhase phase) {
    if (phase != FramePhase::Actions || stepping_) return;
    stepping_ = true;
    // Listeners may create player inputs (they join the list) or destroy them (their
    // entries go null); walk by index over the ones there when the pass began.
    const size_t n = inputs_.size();
    for (size_t i = 0; i < n; ++i) {
        PlayerInput* p = inputs_[i].get();
        if (!p) {
            needsCompaction_ = true;
            continue;
        }
        if (p->isActiveAndEnabled()) p->evaluate();
    }
    stepping_ = false;
    if (needsCompaction_) {
        std::erase_if(inputs_, [](const Ref<PlayerInput>& r) { return !r; });
        needsCompaction_ = false;
    }
}

}  // namespace lw
