#pragma once

#include <cstdint>
#include <random>

namespace lw {

// Seedable uniform numbers. The generator and the mapping to ranges are our own (the
// standard distributions differ between libraries), so a seed replays the same run on
// every platform.
class Random {
public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }

    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform in [min, max], both ends included (either order).
    float range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);

private:
    std::mt19937 gen_;
};

}  // namespace lw
