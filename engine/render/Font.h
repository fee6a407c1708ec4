#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/TextAnchor.h"

namespace lw {

class ContentLibrary;

// A TrueType face read with stb_truetype. Glyphs are rasterised at the pixel size they are
// drawn at, so labels stay sharp at every canvas scale.
class Font {
public:
    // The game's faces, shipped with its content: fonts/DejaVuSans.ttf and
    // fonts/DejaVuSans-Bold.ttf. Read once and kept with the content; not ok() when the file
    // cannot be read, with the reason in error().
    static Font& regular(ContentLibrary& content);
    static Font& bold(ContentLibrary& content);

    // A face from the bytes of a font file; `path` names it in messages.
    Font(std::string path, std::string data);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool ok() const { return impl_ != nullptr; }
    const std::string& path() const { return path_; }
    // Why the face is not ok: "does not exist", "is not a font file".
    const std::string& error() const { return error_; }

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
    static Font& fromContent(ContentLibrary& content, const std::string& name);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::string error_;
};

}  // namespace lw
