#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace lw {

// Work handed to the main thread by other threads (the ad network's load callbacks). The
// only part of the engine another thread may touch: a callback is queued under a lock and
// runs later on the main thread, where it may use the whole engine. Callbacks from one
// thread run in the order that thread posted them. A callback that is dropped is
// destroyed on the thread that dropped it, so it should capture plain values, never a
// scene object or a reference to one.
class MainThreadQueue {
public:
    using Callback = std::function<void()>;

    // Any thread. Returns false, and drops the callback there and then, once the queue is
    // closed (its world is going or gone).
    bool post(Callback fn);

    // Main thread: runs the callbacks posted before this call, in posting order, and
    // returns how many ran. What they post themselves waits for the next drain, so a
    // callback that posts again cannot hold the frame up.
    size_t drain();

    // Main thread, as the world goes: nothing is taken from now on, and what is waiting
    // is dropped without running.
    void close();

private:
    std::mutex mutex_;
    std::vector<Callback> pending_;
    bool closed_ = false;
};

}  // namespace lw
