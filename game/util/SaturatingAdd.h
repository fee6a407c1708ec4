#pragma once

#include <cstdint>
#include <limits>

namespace lw {

// a + b, held at the ends of the 32-bit range instead of wrapping: a reserve or a stock that
// grows without limit stops at the largest count rather than turning negative.
constexpr int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace lw
