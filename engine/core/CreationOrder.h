#pragma once

#include <atomic>
#include <cstdint>

namespace lw {

// A number drawn when a component is made, rising from one to the next. Content builds an
// object's components right after the object, so lists kept in this order (what the renderer
// draws, the canvases) keep the order of the scene, whatever order their members were
// switched on in.
class CreationOrder {
public:
    CreationOrder() : creationOrder_(counter().fetch_add(1, std::memory_order_relaxed)) {}
    CreationOrder(const CreationOrder&) = delete;
    CreationOrder& operator=(const CreationOrder&) = delete;

    uint64_t creationOrder() const { return creationOrder_; }

private:
    static std::atomic<uint64_t>& counter() {
        static std::atomic<uint64_t> next{1};
        return next;
    }
    uint64_t creationOrder_;
};

}  // namespace lw
