/*
 * Evaluates the active animators once per Animation phase with the frame's delta time. The list
 * holds Refs whose slots may go null at any moment; removal only blanks a slot, and onPhase erases
 * the blanks after its pass, so indices hold still while it walks.
 */
#include "engine/anim/AnimationService.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"

LW_REGISTER_SERVICE(Animation, 400, [](lw::World& w) { w.addService(std::make_unique<lw::AnimationService>(w)); });

namespace lw {

// Adding an animator twice has no effect. One added during a pass is first evaluated in the next.
void AnimationService::add(Animator* a) {
    for (auto& r : animators_)
        if (r == a) return;
    animators_.emplace_back(a);
}

void AnimationService::remove(Animator* a) {
    for (auto& r : animators_)
        if (r.get() == a) r = nullptr;
    needsCompaction_ = true;
}

int AnimationService::animatorCount() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) {
        return static_cast<bool>(r);
    }));
}

void AnimationService::onPhase(FramePhase phase) {
    // The flag stops a hook that triggers this phase again from starting a nested pass, which
    // could compact the list under the outer loop.
    if (phase != FramePhase::Animation || stepping_) return;
    stepping_ = true;
    const float dt = world_.time().deltaTime();
    // Hooks may create animators (they join the list) or destroy them (their entries go
    // null); walk by index over the ones there when the pass began.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].get();
        if (!a) {
            needsCompaction_ = true;
            continue;
        }
        if (a->isActiveAndEnabled()) a->evaluate(dt);
    }
    stepping_ = false;
    if (needsCompaction_) {
        std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
        needsCompaction_ = false;
    }
}

}  // namespace lw
