#pragma once

#include <string>

namespace lw {

// The small values the ad network's operations take and give.

// A request for an ad: the game sends no keywords or extras.
struct AdRequest {};

// Why a load or a show failed, in the network's words.
struct AdError {
    std::string message;
};

// A banner's size in screen pixels.
struct AdSize {
    // As a width: the whole width of the screen.
    static constexpr int kFullWidth = -1;
    int width = 0;
    int height = 0;
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Bottom };
enum class AdOrientation { Landscape, Portrait };

// What a rewarded ad grants; the game reads only that it came.
struct AdReward {
    std::string type = "reward";
    int amount = 1;
};

}  // namespace lw
