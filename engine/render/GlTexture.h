#pragma once

namespace lw {

// An RGBA8 texture made from pixels (rows bottom up), bilinear, repeating or clamped at the
// edges, with mipmaps if asked; deleted with the object. Needs a current GL context.
class GlTexture {
public:
    GlTexture() = default;
    GlTexture(int width, int height, const void* rgba, bool repeat, bool mipmaps);
    ~GlTexture();
    GlTexture(GlTexture&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GlTexture& operator=(GlTexture&& o) noexcept;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};

}  // namespace lw
