#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lw {

// The game's sprites and icons, drawn by code in white on transparent so an Image's colour
// tints them. Each is drawn at the pixel size it is shown at, so edges stay crisp.
class Sprites {
public:
    static bool exists(const std::string& name);
    static const std::vector<std::string>& names();
    // RGBA, `width` x `height`, rows bottom to top. An unknown name gives a filled rectangle.
    static std::vector<uint8_t> draw(const std::string& name, int width, int height);
    // Coverage (0..1) of the sprite at pixel centre (px, py) of a w x h picture.
    static float coverage(const std::string& name, float px, float py, float w, float h);
};

}  // namespace lw
