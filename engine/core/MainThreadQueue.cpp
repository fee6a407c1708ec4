#include "engine/core/MainThreadQueue.h"

#include <utility>

namespace lw {

bool MainThreadQueue::post(Callback fn) {
    {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            pending_.push_back(std::move(fn));
            return true;
        }
    }
    // Dropped outside the lock: whatever the callback holds may post on its way out.
    fn = nullptr;
    return false;
}

size_t MainThreadQueue::drain() {
    std::vector<Callback> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

void MainThreadQueue::close() {
    std::vector<Callback> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(pending_);
    }
}

}  // namespace lw
