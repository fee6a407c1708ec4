#pragma once

#include <cstdint>

namespace lw {

// The two clocks. Game time follows the time scale and stands still at scale 0; real time
// does not. Both are kept in double so a long session does not drift.
class Time {
public:
    double time() const { return time_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return deltaTime_; }
    float realDeltaTime() const { return realDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
    int64_t frameCount() const { return frame_; }

    // Starts a new frame, `realStep` seconds of real time after the previous one. The first
    // frame is at 0 on both clocks; a time scale set between frames applies from the next.
    void beginFrame(float realStep);
    // A frame the world stands still through (the pause card): it counts, but neither clock
    // moves and both steps read 0.
    void beginHeldFrame() {
        realDeltaTime_ = 0.f;
        deltaTime_ = 0.f;
        ++frame_;
    }
    // The application was suspended (a phone's app sent to the background) and is back: the
    // next frame repeats the last step instead of counting the time away, so nothing jumps
    // forward by the step cap at the moment play resumes.
    void resumeAfterPause() { resumed_ = true; }

    // Steps longer than this are cut, so a stall (a load, a breakpoint) does not throw the
    // game forward by seconds in one frame.
    static constexpr float kMaxStep = 1.f / 3.f;

private:
    double time_ = 0.0;
    double realTime_ = 0.0;
    float deltaTime_ = 0.f;
    float realDeltaTime_ = 0.f;
    float timeScale_ = 1.f;
    float fixedDeltaTime_ = 1.f / 60.f;
    int64_t frame_ = 0;
    bool resumed_ = false;
};

}  // namespace lw
