#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace lw {

class Time;

// Holds the routines that wait. A wait set up during frame F is over, at the earliest, in
// the routine phase of frame F + 1; a timed wait is over in the first such phase whose
// clock has reached its target.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();

    // Runs the routine's first step now. Returns its id (0 if it finished in that step).
    uint64_t start(Component* owner, Routine r);
    // Resumes every routine whose wait is over, in the order their waits began.
    void resumeDue();
    // Ends the routines of a component (destroyed, or stopped by it).
    void stopAll(const Component* owner);
    void stop(uint64_t id);
    bool running(uint64_t id) const;
    size_t waitingCount() const { return waiting_.size(); }

    // Called from a routine's co_await.
    void suspend(Routine::Handle h, WaitKind kind, double seconds);
    // The scheduler a routine suspends into: the one running it (set around each resume).
    static RoutineScheduler* current() { return current_; }

private:
    struct Waiting {
        Routine::Handle handle;
        WaitKind kind;
        double until;
        int64_t frame;  // frame in which the wait began
    };
    void resume(Routine::Handle h);
    void finishIfDone(Routine::Handle h);

    const Time& time_;
    std::vector<Waiting> waiting_;
    std::vector<Waiting> added_;  // waits begun while resumeDue runs
    bool resuming_ = false;
    uint64_t nextId_ = 1;
    static inline thread_local RoutineScheduler* current_ = nullptr;
};

}  // namespace lw
