#include "engine/core/Time.h"

#include <algorithm>

namespace lw {

void Time::beginFrame(float realStep) {
    if (resumed_ && frame_ > 0) realStep = realDeltaTime_;
    resumed_ = false;
    realStep = std::clamp(realStep, 0.f, kMaxStep);
    realDeltaTime_ = realStep;
    deltaTime_ = realStep * timeScale_;
    // The first frame starts both clocks; every later one adds the step that led to it.
    if (frame_ > 0) {
        time_ += static_cast<double>(deltaTime_);
        realTime_ += static_cast<double>(realDeltaTime_);
    }
    ++frame_;
}

}  // namespace lw
