#pragma once

#include <array>
#include <string>
#include <vector>

namespace lw::test {

// A PNG read back for pixel checks of window captures.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA rows from the top
    // (x, y) from the top-left, as the file stores it.
    std::array<int, 3> at(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4u;
        return {px[i], px[i + 1], px[i + 2]};
    }
    // Empty when the file is missing or not a PNG.
    static Picture load(const std::string& path);
};

}  // namespace lw::test
