#include "engine/core/Random.h"

namespace lw {

float Random::value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
    uint32_t bits = gen_() >> 8;
    return static_cast<float>(bits) / 16777215.f;
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps the small sets (two death animations, three sounds) exactly even.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = gen_();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

}  // namespace lw
