#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace lw {

class AudioSource;

// On a level button: a press on it while it is locked (not interactable) knocks, so a locked
// level answers instead of staying mute. An unlocked button clicks as every button does.
class LockedKnock : public Component, public PointerHandler {
public:
    Ref<AudioSource> knock;

    int knocks() const { return knocks_; }
    void onPointerDown(const PointerEvent& e) override;

private:
    int knocks_ = 0;
};

}  // namespace lw
