/*
 * Loads TrueType fonts with stb_truetype and offers metrics, glyph bitmaps and text layout at a
 * given pixel height. Text goes through decodeUtf8, then drawable picks a code point to show for
 * each character, and measureWidth or layout adds up advances and kerning. A font that failed to
 * load still exists: it has no impl_, and its methods return neutral values instead of calling
 * stb.
 */
#include "engine/render/Font.h"

#include <cmath>

#include "engine/core/ContentArchive.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/FileReader.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace lw {

struct Font::Impl {
    // stb keeps a pointer into these bytes rather than a copy, so they must live as long as `info`
    // and never be resized after it is set up.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Each name is read once. A failed font is stored too, so later requests get the same object and
// its error without another read.
Font& Font::fromContent(ContentLibrary& content, const std::string& name) {
    if (Font* f = content.asset<Font>(name)) return *f;
    const ContentArchive* archive = content.archive();
    std::shared_ptr<Font> font;
    if (!archive) {
        font = std::make_shared<Font>(name, "");
        // Replaces the "is empty" that the constructor set for the empty data.
        font->error_ = "there is no content folder to read it from";
    } else if (ContentArchive::Result file = archive->read(name, FileReader::kFontLimit); !file.ok()) {
        font = std::make_shared<Font>(archive->where() + "/" + name, "");
        font->error_ = file.reason;
    } else {
        font = std::make_shared<Font>(archive->where() + "/" + name, std::move(file.text));
    }
    // Taken before the pointer is moved into the library, after which `font` is null.
    Font& ref = *font;
    content.addAsset<Font>(name, std::move(font));
    return ref;
}

Font& Font::regular(ContentLibrary& content) { return fromContent(content, "fonts/DejaVuSans.ttf"); }
Font& Font::bold(ContentLibrary& content) { return fromContent(content, "fonts/DejaVuSans-Bold.ttf"); }

Font::Font(std::string path, std::string data) : path_(std::move(path)) {
    // The smallest font file holds more than its table directory's 12-byte header.
    if (data.size() < 12) {
        error_ = data.empty() ? "is empty" : "is not a TrueType font";
        return;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(data.begin(), data.end());
    int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        error_ = "is not a TrueType font";
        return;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    // Set only after everything succeeded, so a non-null impl_ means a usable font. Moving the
    // pointer leaves the bytes where stb expects them.
    impl_ = std::move(impl);
}

// Defined here because Impl is a complete type only in this file.
Font::~Font() = default;

float Font::ascent(float px) const { return impl_ ? stbtt_ScaleForPixelHeight(&impl_->info, px) * static_cast<float>(impl_->ascent) : 0.f; }
float Font::descent(float px) const { return impl_ ? stbtt_ScaleForPixelHeight(&impl_->info, px) * static_cast<float>(impl_->descent) : 0.f; }
float Font::lineHeight(float px) const {
    if (!impl_) return px;
    // stb's descent is normally negative, below the baseline, so subtracting it adds to the
    // height.
    return stbtt_ScaleForPixelHeight(&impl_->info, px) *
           static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap);
}

float Font::advance(uint32_t cp, float px) const {
    if (!impl_) return 0.f;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
    return static_cast<float>(adv) * stbtt_ScaleForPixelHeight(&impl_->info, px);
}

float Font::kerning(uint32_t a, uint32_t b, float px) const {
    if (!impl_) return 0.f;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
           stbtt_ScaleForPixelHeight(&impl_->info, px);
}

// Glyph index 0 is TrueType's "missing glyph".
bool Font::hasGlyph(uint32_t cp) const { return impl_ && stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

Font::Bitmap Font::rasterize(uint32_t cp, float px) const {
    Bitmap b;
    if (!impl_) return b;
    float scale = stbtt_ScaleForPixelHeight(&impl_->info, px);
    unsigned char* bits = stbtt_GetCodepointBitmap(&impl_->info, scale, scale, static_cast<int>(cp), &b.width,
                                                   &b.height, &b.xoff, &b.yoff);
    // Null for glyphs without an outline, such as a space; alpha then stays empty.
    if (bits) {
        b.alpha.assign(bits, bits + static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
        stbtt_FreeBitmap(bits, nullptr);
    }
    return b;
}

std::vector<uint32_t> Font::decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the number of continuation bytes, with -1 for a byte that
        // can't start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Also catches a sequence cut off by the end of the string. For plain ASCII the added 1
        // keeps the test false, even on the last byte.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);  // a broken byte shows as a replacement mark, not garbage
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. E2
        // 82 AC gives 2, then 0x82, then 0x20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) bad = true;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        if (bad) {
            out.push_back(0xFFFD);
            // Steps over one byte only, so a good character right after a broken lead byte is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Prefers the character itself, then a similar one the font does have (0x2B50 becomes 0x2605), and
// last the replacement mark, which is returned without checking that the font has it.
uint32_t Font::drawable(const Font& f, uint32_t cp) {
    if (f.hasGlyph(cp)) return cp;
    static const std::pair<uint32_t, uint32_t> lookAlikes[] = {
        {0x2705, 0x2714}, {0x274C, 0x2716}, {0x2B50, 0x2605}, {0x27A1, 0x2192}, {0x2B05, 0x2190}};
    for (auto [from, to] : lookAlikes)
        if (cp == from && f.hasGlyph(to)) return to;
    return 0xFFFD;
}

// Width of the widest line, broken only at newlines; unlike layout it never wraps.
float Font::measureWidth(const std::string& utf8, float px) const {
    float w = 0.f, best = 0.f;
    uint32_t prev = 0;
    for (uint32_t cp : decodeUtf8(utf8)) {
        if (cp != '\n') cp = drawable(*this, cp);
        if (cp == '\n') {
            best = std::max(best, w);
            w = 0.f;
            // Zero means no left neighbour, so kerning doesn't reach across the line break.
            prev = 0;
            continue;
        }
        if (prev) w += kerning(prev, cp, px);
        w += advance(cp, px);
        prev = cp;
    }
    return std::max(best, w);
}

std::vector<Font::Placed> Font::layout(const std::string& utf8, float px, Rect rect, TextAnchor align) const {
    std::vector<Placed> out;
    if (!impl_ || px <= 0.f) return out;
    auto cps = decodeUtf8(utf8);
    for (auto& cp : cps)
        if (cp != '\n' && cp != '\r') cp = drawable(*this, cp);
    // Break into lines: at "\n", and before a word that would cross the right edge.
    std::vector<std::vector<uint32_t>> lines(1);
    float maxW = rect.width();
    float lineW = 0.f;
    size_t lastSpace = std::string::npos;
    for (uint32_t cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            lineW = 0.f;
            lastSpace = std::string::npos;
            continue;
        }
        auto& line = lines.back();
        float adv = advance(cp, px) + (line.empty() ? 0.f : kerning(line.back(), cp, px));
        // The index this space is about to take in the current line, where a later word may break.
        if (cp == ' ') lastSpace = line.size();
        // Half a pixel of slack absorbs rounding in the sums. A space never causes a break, a word
        // with no space before it runs over the edge, and a rectangle without width turns wrapping
        // off.
        if (lineW + adv > maxW + 0.5f && cp != ' ' && lastSpace != std::string::npos && maxW > 0.f) {
            // Moves the unfinished word down and drops the space. If the "m" of "go home" crosses
            // the edge, the line becomes "go", the next one starts as "ho", and the "m" is added
            // to it.
            std::vector<uint32_t> rest(line.begin() + static_cast<long>(lastSpace) + 1, line.end());
            line.resize(lastSpace);
            lines.push_back(std::move(rest));
            lastSpace = std::string::npos;
            lineW = 0.f;
            for (size_t k = 0; k < lines.back().size(); ++k)
                lineW += advance(lines.back()[k], px) + (k ? kerning(lines.back()[k - 1], lines.back()[k], px) : 0.f);
            // The left neighbour may have changed: right after the space the new line is empty, so
            // there is no kerning.
            adv = advance(cp, px) + (lines.back().empty() ? 0.f : kerning(lines.back().back(), cp, px));
        }
        lines.back().push_back(cp);
        lineW += adv;
    }
    float lh = lineHeight(px);
    float asc = ascent(px), desc = descent(px);
    // The last line counts only its glyph height, without the gap below it.
    float block = lh * static_cast<float>(lines.size() - 1) + (asc - desc);
    // The anchor's number is read as row * 3 + column, so 5 is middle row, right column. Rows run
    // from the top down.
    int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + block * 0.5f : rect.min.y + block;
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float w = 0.f;
        for (size_t k = 0; k < line.size(); ++k) w += advance(line[k], px) + (k ? kerning(line[k - 1], line[k], px) : 0.f);
        float x = col == 0 ? rect.min.x : col == 1 ? rect.center().x - w * 0.5f : rect.max.x - w;
        // y grows upwards. With top 100, ascent 15 and line height 22, the second line's baseline
        // is 100 - 15 - 22 = 63.
        float baseline = top - asc - lh * static_cast<float>(li);
        // Whole pixels: glyphs rasterised at the drawn size land on the pixel grid.
        x = std::round(x);
        baseline = std::round(baseline);
        for (size_t k = 0; k < line.size(); ++k) {
            // Must add up the same advances and kerning as the width above, or centred and
            // right-aligned lines would shift.
            if (k) x += kerning(line[k - 1], line[k], px);
            out.push_back({line[k], x, baseline});
            x += advance(line[k], px);
        }
    }
    return out;
}

}  // namespace lw
