/*
 * Keeps suspended coroutines in a waiting list and resumes them once their clock or frame
 * condition is met. start() runs the first step, and a co_await inside it reaches suspend()
 * through the current scheduler, which stores the handle with its target time. resumeDue() later
 * walks the list, and waits begun during that walk go to added_ until it ends. The scheduler owns
 * each handle it holds and destroys it on completion, on a stop or in its own destructor.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace lw {

namespace {
// Clock comparisons forgive float noise: 30 steps of 1/60 s must reach 0.5 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void WaitAwaiter::await_suspend(Routine::Handle h) const {
    RoutineScheduler* s = RoutineScheduler::current();
    if (s) s->suspend(h, kind, seconds);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& w : waiting_)
        if (w.handle) w.handle.destroy();
    for (auto& w : added_)
        if (w.handle) w.handle.destroy();
}

uint64_t RoutineScheduler::start(Component* owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return 0;
    // Owner and id must be set before the first step, since stopAll(), stop() and running() match
    // on them as soon as the routine suspends.
    h.promise().owner = owner;
    h.promise().id = nextId_++;
    uint64_t id = h.promise().id;
    resume(h);
    return h.done() ? (h.destroy(), 0) : id;
}

void RoutineScheduler::resume(Routine::Handle h) {
    // Restored afterwards because a routine may start another one, which nests a resume inside
    // this one.
    RoutineScheduler* prev = current_;
    current_ = this;
    h.resume();
    current_ = prev;
}

void RoutineScheduler::suspend(Routine::Handle h, WaitKind kind, double seconds) {
    // The target lies on the clock the wait uses: a 2 s game wait begun at game time 10 is due at
    // 12, however much real time passes.
    double base = kind == WaitKind::RealSeconds ? time_.realTime() : time_.time();
    Waiting w{h, kind, base + seconds, time_.frameCount()};
    (resuming_ ? added_ : waiting_).push_back(w);
}

void RoutineScheduler::resumeDue() {
    int64_t frame = time_.frameCount();
    double game = time_.time();
    double real = time_.realTime();
    resuming_ = true;
    for (size_t i = 0; i < waiting_.size(); ++i) {
        Waiting& w = waiting_[i];
        // Skips entries emptied by a stop and waits begun in this same frame.
        if (!w.handle || w.frame >= frame) continue;
        bool due = w.kind == WaitKind::NextFrame ||
                   (w.kind == WaitKind::GameSeconds && game + kTimeSlack >= w.until) ||
                   (w.kind == WaitKind::RealSeconds && real + kTimeSlack >= w.until);
        if (!due) continue;
        Routine::Handle h = w.handle;
        // Emptied before resuming, so a stop called from inside the routine cannot destroy the
        // coroutine while it is executing.
        w.handle = {};
        resume(h);
        if (h.done()) h.destroy();
    }
    resuming_ = false;
    std::erase_if(waiting_, [](const Waiting& w) { return !w.handle; });
    waiting_.insert(waiting_.end(), added_.begin(), added_.end());
    added_.clear();
}

void RoutineScheduler::stopAll(const Component* owner) {
    auto drop = [owner](Waiting& w) {
        if (w.handle && w.handle.promise().owner == owner) {
            w.handle.destroy();
            w.handle = {};
        }
    };
    for (auto& w : waiting_) drop(w);
    for (auto& w : added_) drop(w);
    // During resumeDue() the emptied entries stay in place, because erasing would shift the list
    // being walked; that walk removes them at its end.
    if (!resuming_) std::erase_if(waiting_, [](const Waiting& w) { return !w.handle; });
}

void RoutineScheduler::stop(uint64_t id) {
    auto drop = [id](Waiting& w) {
        if (w.handle && w.handle.promise().id == id) {
            w.handle.destroy();
            w.handle = {};
        }
    };
    for (auto& w : waiting_) drop(w);
    for (auto& w : added_) drop(w);
    if (!resuming_) std::erase_if(waiting_, [](const Waiting& w) { return !w.handle; });
}

bool RoutineScheduler::running(uint64_t id) const {
    auto has = [id](const Waiting& w) { return w.handle && w.handle.promise().id == id; };
    return std::any_of(waiting_.begin(), waiting_.end(), has) ||
           std::any_of(added_.begin(), added_.end(), has);
}

}  // namespace lw
