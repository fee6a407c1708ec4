#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace lw {

class Animator;
class World;

// Steps every active, enabled animator once per frame by the game-time step, in the
// order the animators were created. Animators created during the pass start next frame.
class AnimationService : public Service {
public:
    explicit AnimationService(World& world) : world_(world) {}

    void onPhase(FramePhase phase) override;

    void add(Animator* a);
    void remove(Animator* a);
    int animatorCount() const;

private:
    World& world_;
    std::vector<Ref<Animator>> animators_;
    bool stepping_ = false;
    bool needsCompaction_ = false;
};

}  // namespace lw
