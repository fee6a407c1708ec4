#pragma once

#include <chrono>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/GlTexture.h"
#include "engine/render/GlVertexArray.h"
#include "engine/render/Painter.h"

namespace lw {

class Log;
struct RenderStats;

// The screen layers' draw commands, over everything, in output pixels: quads batched while
// they share a texture and a clip, sprites rasterised at the size drawn, glyphs of every size
// packed in one atlas (refilled from scratch when full).
class UiPass : public Painter {
public:
    explicit UiPass(Log& log);
    ~UiPass() override;
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Between these two, commands are drawn into the bound framebuffer of that size.
    void begin(int width, int height, RenderStats& stats);
    void end();

    void quad(const Quad& q) override;
    void glyphs(const GlyphRun& run) override;

    // Until the next end(): sprites and glyphs not made yet are made only while `ms` have
    // not passed since this call (the first one always), the rest skipped. For preparing a
    // scene's screen in slices; what is drawn meanwhile is not meant to be seen.
    void limitMaking(double ms);
    // False when something was skipped under the limit since it was set.
    bool madeAll() const { return !skipped_; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    struct GlyphKey {
        int font, px;
        uint32_t cp;
        bool operator<(const GlyphKey& o) const { return std::tie(font, px, cp) < std::tie(o.font, o.px, o.cp); }
    };
    struct GlyphSlot {
        int x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0;
    };

    void flush();
    void clipTo(const std::optional<Rect>& clip);
    void push(unsigned texture, bool alphaOnly, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
              float v1, Color c, float rotation, Vec2 pivot);
    unsigned sprite(std::string_view name, int w, int h);
    const GlyphSlot* glyph(const Font& font, int px, uint32_t cp);

    static constexpr int kAtlas = 1024;
    GlProgram program_;
    GlVertexArray quads_;
    unsigned atlas_ = 0;
    GlTexture white_;
    std::map<std::string, GlTexture> sprites_;  // "name@WxH"
    std::vector<const Font*> fonts_;
    std::map<GlyphKey, GlyphSlot> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    std::vector<Vertex> batch_;
    unsigned batchTexture_ = 0;
    bool batchAlphaOnly_ = false;
    std::optional<Rect> clip_;
    RenderStats* stats_ = nullptr;
    // Whether a new sprite or glyph may be made now (limitMaking).
    bool mayMake();
    bool limited_ = false, madeOne_ = false, skipped_ = false;
    std::chrono::steady_clock::time_point makeUntil_{};
};

}  // namespace lw
