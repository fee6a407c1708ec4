#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace lw {

class PlayerInput;
class World;

// Evaluates every enabled, active player input once per frame in FramePhase::Actions, in
// the order they were created, so that the per-frame hooks of the same frame see fresh
// action values. Player inputs created during the pass start next frame.
class PlayerInputService : public Service {
public:
    explicit PlayerInputService(World& world) : world_(world) {}

    void onPhase(FramePhase phase) override;

    void add(PlayerInput* p);
    void remove(PlayerInput* p);

private:
    World& world_;
    std::vector<Ref<PlayerInput>> inputs_;
    bool stepping_ = false;
    bool needsCompaction_ = false;
};

}  // namespace lw
