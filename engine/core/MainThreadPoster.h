#pragma once

#include <memory>
#include <utility>

#include "engine/core/MainThreadQueue.h"

namespace lw {

// A hold on a world's main-thread queue for a thread that may outlive the world: posting
// through it is safe at any time, and is dropped (returns false) once the world is going
// or gone. Copy it freely; each copy shares the one queue.
class MainThreadPoster {
public:
    MainThreadPoster() = default;
    explicit MainThreadPoster(std::shared_ptr<MainThreadQueue> queue) : queue_(std::move(queue)) {}

    bool post(MainThreadQueue::Callback fn) const { return queue_ && queue_->post(std::move(fn)); }

private:
    std::shared_ptr<MainThreadQueue> queue_;
};

}  // namespace lw
