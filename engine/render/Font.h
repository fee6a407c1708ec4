#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/TextAnchor.h"

namespace lw {

// A TrueType face read with stb_truetype. Glyphs are rasterised at the pixel size they are
// drawn at, so labels stay sharp at every canvas scale.
class Font {
public:
    // The game's faces (DejaVu Sans and DejaVu Sans Bold); not ok() when the file is missing.
    static Font& regular();
    static Font& bold();

    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool ok() const { return impl_ != nullptr; }
    const std::string& path() const { return path_; }

    // Vertical metrics for a font size in pixels (the size is the line height from the
    // highest ascender to the lowest descender).
    float ascent(float px) const;
    float descent(float px) const;  // negative
    float lineHeight(float px) const;
    float advance(uint32_t codepoint, float px) const;
    float kerning(uint32_t a, uint32_t b, float px) const;
    bool hasGlyph(uint32_t codepoint) const;

    struct Bitmap {
        int width = 0, height = 0;
        int xoff = 0, yoff = 0;  // from the pen position to the top-left, y down
        std::vector<uint8_t> alpha;
    };
    Bitmap rasterize(uint32_t codepoint, float px) const;

    // One glyph placed by layout(): pen position (x, baseline y) in pixels, y up.
    struct Placed {
        uint32_t codepoint;
        float x, y;
    };
    // Lines broken at "\n" and wrapped at word boundaries to the rectangle's width, aligned
    // inside it.
    std::vector<Placed> layout(const std::string& utf8, float px, Rect rect, TextAnchor align) const;
    float measureWidth(const std::string& utf8, float px) const;

    static std::vector<uint32_t> decodeUtf8(const std::string& s);
    // The codepoint to draw for `cp`: itself, a look-alike the face has (the emoji check mark
    // becomes a heavy check mark), or U+FFFD.
    static uint32_t drawable(const Font& f, uint32_t cp);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace lw
