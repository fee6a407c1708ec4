#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace lw {

// What every on-screen control shares: it belongs to one finger at a time, the one that
// went down on it, until that finger lifts. The UI sends a finger's drags and release to the
// control it went down on; a second finger landing on a held control is no new press.
class OnScreenControl : public Component, public PointerHandler {
public:
    bool held() const { return owner_ != kNoFinger; }

protected:
    // Takes this finger if no finger holds the control; false when one does.
    bool claim(const PointerEvent& e);
    bool owns(const PointerEvent& e) const { return held() && e.pointerId == owner_; }
    void letGo() { owner_ = kNoFinger; }

private:
    // No finger: below every finger id, the mouse's and the UI's scripted clicks.
    static constexpr int kNoFinger = -1000;
    int owner_ = kNoFinger;
};

}  // namespace lw
