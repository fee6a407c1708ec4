#pragma once

#include <cstdint>
#include <vector>

namespace lw {

// Identity of a live engine object. A destroyed object's handle goes stale at once, so a
// reference kept anywhere (a list of zombies, a single-instance field) reads as empty
// instead of dangling.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    constexpr bool operator==(const Handle&) const = default;
};

class HandleTable {
public:
    static Handle acquire();
    static void release(Handle h);
    static bool alive(Handle h) {
        return h.generation != 0 && h.index < generations().size() &&
               generations()[h.index] == h.generation;
    }

private:
    static std::vector<uint32_t>& generations();
    static std::vector<uint32_t>& freeList();
};

}  // namespace lw
