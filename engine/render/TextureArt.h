#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lw {

// Surface textures drawn by code, in grey so a MeshRenderer's colour tints them. They tile
// over world space, one picture every two metres.
class TextureArt {
public:
    static constexpr int kSize = 128;
    static bool exists(const std::string& name);
    static const std::vector<std::string>& names();
    // RGBA kSize x kSize; an unknown name gives plain white.
    static std::vector<uint8_t> draw(const std::string& name);
};

}  // namespace lw
