/*
 * Draws the interface as textured quads, gathering them in batch_ so that neighbours share one
 * OpenGL call. Between begin() and end(), quad() and glyphs() set the clip, find or make the
 * texture they need and hand the corners to push(). A change of texture, colour mode or clip calls
 * flush() first, so things are painted in the order given. Sprite textures and the glyph atlas
 * outlive the frame, and both caches draw the waiting batch before they drop what it may point at.
 * limitMaking() puts a time budget on filling them.
 */
#include "engine/render/UiPass.h"

#include "engine/core/DetMath.h"
#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quat.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Sprites.h"

namespace lw {

namespace {

// Pixels map to -1..1 without a flip, so y grows upward from the bottom: on an 800-wide screen x =
// 200 becomes -0.5.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The atlas has one channel, so its red is taken as coverage and the colour comes from the vertex
// alone.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

const unsigned char kWhite[4] = {255, 255, 255, 255};

bool plain(std::string_view sprite) { return sprite.empty() || sprite == "rect" || !Sprites::exists(std::string(sprite)); }

}  // namespace

// Position, texture coordinates, colour.
UiPass::UiPass(Log& log)
    : program_(kVertex, kFragment, log), quads_(sizeof(Vertex), {{2, 0}, {2, 2}, {4, 4}}), white_(1, 1, kWhite, false, false) {
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    std::vector<uint8_t> zero(static_cast<size_t>(kAtlas) * kAtlas, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Glyphs are drawn at their own size on whole pixels: nearest keeps them sharp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The default minifying filter needs mipmaps; with only level 0 supplied, the atlas would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

UiPass::~UiPass() {
    glDeleteTextures(1, &atlas_);
}

void UiPass::begin(int width, int height, RenderStats& stats) {
    stats_ = &stats;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so the target's opacity builds up: 0.5 over 1 stays 1, where the
    // colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(program_.uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program_.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    quads_.bind();
    batchTexture_ = white_.id();
    batchAlphaOnly_ = false;
    clip_.reset();
}

// The flush comes first, while the batch's clip is still in force. skipped_ is left alone, so
// madeAll() can still be asked afterwards.
void UiPass::end() {
    flush();
    limited_ = false;
    if (clip_) glDisable(GL_SCISSOR_TEST);
    clip_.reset();
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    stats_ = nullptr;
}

void UiPass::flush() {
    if (batch_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glUniform1i(program_.uniform("uAlphaOnly"), batchAlphaOnly_ ? 1 : 0);
    quads_.drawTriangles(batch_.data(), batch_.size());
    stats_->drawCalls++;
    stats_->uiQuads += static_cast<int>(batch_.size() / 6);
    batch_.clear();
}

void UiPass::clipTo(const std::optional<Rect>& clip) {
    if (clip == clip_) return;
    // The scissor acts when triangles are drawn, not when they are queued, so the batch must go
    // out under the old clip.
    flush();
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        // Whole pixels that the clip rectangle touches.
        int x0 = static_cast<int>(std::floor(clip->min.x)), y0 = static_cast<int>(std::floor(clip->min.y));
        int x1 = static_cast<int>(std::ceil(clip->max.x)), y1 = static_cast<int>(std::ceil(clip->max.y));
        glEnable(GL_SCISSOR_TEST);
        // Edges at 10.4 and 20.2 give 10 and 21, so 11 pixels. An inverted rectangle would give a
        // negative size, which OpenGL rejects; it becomes zero and nothing shows.
        glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    }
    clip_ = clip;
}

void UiPass::push(unsigned tex, bool alphaOnly, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                  float v1, Color c, float rotation, Vec2 pivot) {
    if (tex != batchTexture_ || alphaOnly != batchAlphaOnly_) {
        flush();
        batchTexture_ = tex;
        batchAlphaOnly_ = alphaOnly;
    }
    Vec2 pa{x0, y0}, pb{x1, y0}, pc{x1, y1}, pd{x0, y1};
    if (rotation != 0.f) {
        // Positive degrees turn counter-clockwise, as y points up: 90 about the origin takes (1,
        // 0) to (0, 1).
        const float rad = rotation * Quat::kDegToRad, cs = DetMath::cos(rad), sn = DetMath::sin(rad);
        auto turn = [&](Vec2 p) {
            Vec2 d = p - pivot;
            return Vec2{pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
        };
        pa = turn(pa);
        pb = turn(pb);
        pc = turn(pc);
        pd = turn(pd);
    }
    Vertex a{pa.x, pa.y, u0, v0, c.r, c.g, c.b, c.a}, b{pb.x, pb.y, u1, v0, c.r, c.g, c.b, c.a},
        cc{pc.x, pc.y, u1, v1, c.r, c.g, c.b, c.a}, d{pd.x, pd.y, u0, v1, c.r, c.g, c.b, c.a};
    batch_.insert(batch_.end(), {a, b, cc, a, cc, d});
}

void UiPass::quad(const Quad& q) {
    const float x0 = q.rect.min.x, y0 = q.rect.min.y, x1 = q.rect.max.x, y1 = q.rect.max.y;
    // Truncation means a quad less than one pixel wide or high is dropped.
    const int pw = static_cast<int>(x1 - x0), ph = static_cast<int>(y1 - y0);
    if (pw <= 0 || ph <= 0) return;
    clipTo(q.clip);
    // Above 2048 the picture is made smaller and stretched over the rectangle by the 0..1 texture
    // coordinates.
    unsigned tex = plain(q.sprite) ? white_.id() : sprite(q.sprite, std::min(pw, 2048), std::min(ph, 2048));
    push(tex, false, x0, y0, x1, y1, 0, 0, 1, 1, q.color, q.rotation, q.pivot);
}

void UiPass::glyphs(const GlyphRun& run) {
    if (!run.font || run.pixelSize < 1) return;
    clipTo(run.clip);
    const float dx = run.offset.x, dy = run.offset.y;
    for (const Font::Placed& g : run.glyphs) {
        if (g.codepoint == ' ') continue;
        // The slot is used at once, since a later glyph() may refill the atlas and clear the
        // slots.
        const GlyphSlot* s = glyph(*run.font, run.pixelSize, g.codepoint);
        if (!s || s->w == 0) continue;
        // yoff is subtracted, so y = 100 with yoff = -12 puts the top edge at 112.
        float x0 = g.x + dx + static_cast<float>(s->xoff), y1 = g.y + dy - static_cast<float>(s->yoff);
        float x1 = x0 + static_cast<float>(s->w), y0 = y1 - static_cast<float>(s->h);
        const float inv = 1.f / static_cast<float>(kAtlas);
        // Atlas rows run top down; the quad's top edge takes the glyph's first row.
        push(atlas_, true, x0, y0, x1, y1, static_cast<float>(s->x) * inv, static_cast<float>(s->y + s->h) * inv,
             static_cast<float>(s->x + s->w) * inv, static_cast<float>(s->y) * inv, run.color, run.rotation, run.pivot);
    }
}

void UiPass::limitMaking(double ms) {
    limited_ = true;
    madeOne_ = skipped_ = false;
    makeUntil_ = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

bool UiPass::mayMake() {
    if (!limited_) return true;
    // The first one passes whatever the time, so repeated slices get ahead even with a budget of
    // 0.
    if (madeOne_ && std::chrono::steady_clock::now() >= makeUntil_) {
        skipped_ = true;
        return false;
    }
    madeOne_ = true;
    return true;
}

unsigned UiPass::sprite(std::string_view name, int w, int h) {
    std::string key = std::string(name) + "@" + std::to_string(w) + "x" + std::to_string(h);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second.id();
    if (sprites_.size() > 256) {  // sizes that change every frame (a tween) must not pile up
        flush();
        sprites_.clear();
    }
    if (!mayMake()) return white_.id();
    auto px = Sprites::draw(std::string(name), w, h);
    return sprites_.emplace(key, GlTexture(w, h, px.data(), false, false)).first->second.id();
}

const UiPass::GlyphSlot* UiPass::glyph(const Font& font, int px, uint32_t cp) {
    int fontIndex = static_cast<int>(std::find(fonts_.begin(), fonts_.end(), &font) - fonts_.begin());
    if (fontIndex == static_cast<int>(fonts_.size())) fonts_.push_back(&font);
    GlyphKey key{fontIndex, px, cp};
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    if (!mayMake()) return nullptr;
    Font::Bitmap b = font.rasterize(cp, static_cast<float>(px));
    // Leaves one texel free on each side, so 1022 is the largest width or height that fits.
    if (b.width + 2 > kAtlas || b.height + 2 > kAtlas) return nullptr;
    // At shelfX_ = 1000 a 30-wide glyph would need 1031 texels, so a new shelf starts past the
    // tallest glyph of this one.
    if (shelfX_ + b.width + 1 > kAtlas) {
        shelfX_ = 1;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (shelfY_ + b.height + 1 > kAtlas) {
        // Full: start again. What is batched still points at the old glyphs, so draw it first.
        flush();
        glyphs_.clear();
        shelfX_ = shelfY_ = 1;
        shelfH_ = 0;
    }
    GlyphSlot s{shelfX_, shelfY_, b.width, b.height, b.xoff, b.yoff};
    if (b.width > 0 && b.height > 0) {
        glBindTexture(GL_TEXTURE_2D, atlas_);
        // Rows are packed bytes; with the default alignment of 4, a 5-wide glyph would be read as
        // 8 bytes per row.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, s.x, s.y, b.width, b.height, GL_RED, GL_UNSIGNED_BYTE, b.alpha.data());
        glBindTexture(GL_TEXTURE_2D, batchTexture_);
    }
    shelfX_ += b.width + 1;
    shelfH_ = std::max(shelfH_, b.height);
    // An empty bitmap is stored too, so it is not rasterized again. Map entries do not move on
    // insertion, so the pointer holds until glyphs_ is cleared.
    return &glyphs_.emplace(key, s).first->second;
}

}  // namespace lw
