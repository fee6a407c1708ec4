#pragma once

#include <limits>

namespace lw {

// Whole-number arithmetic on values content, a script or a stored file can set to anything
// (health, damage, level numbers): at the ends of the int range it stops there instead of
// wrapping round, so a hit of the lowest int cannot heal to nothing or kill by overflow.
inline int saturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

inline int saturatingSubtract(int a, int b) {
    int difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace lw
