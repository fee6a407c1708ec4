#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>

namespace lw {

class Component;

// A timed routine: a coroutine owned by a component. Write it as a member returning
// Routine and start it with Component::startRoutine; its first step runs inside that call.
//
//   Routine FadeOut() { while (...) { ...; co_await NextFrame{}; } }
class Routine {
public:
    struct promise_type {
        Component* owner = nullptr;
        uint64_t id = 0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine to the scheduler.
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_{};
};

// What a routine waits for.
enum class WaitKind { NextFrame, GameSeconds, RealSeconds };

// Suspends the routine until the wait is over; see RoutineScheduler for the exact rules.
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitSeconds{2.f}: game time, stands still at time scale 0.
struct WaitSeconds {
    float seconds;
    WaitAwaiter operator co_await() const noexcept { return {WaitKind::GameSeconds, seconds}; }
};
// co_await WaitRealSeconds{2.5f}: real time, whatever the time scale.
struct WaitRealSeconds {
    float seconds;
    WaitAwaiter operator co_await() const noexcept { return {WaitKind::RealSeconds, seconds}; }
};
// co_await NextFrame{}: resumes in the next frame's routine phase.
struct NextFrame {
    WaitAwaiter operator co_await() const noexcept { return {WaitKind::NextFrame, 0.0}; }
};

}  // namespace lw
