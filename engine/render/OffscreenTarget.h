#pragma once

#include "engine/render/Gl.h"

namespace lw {

// An offscreen picture with depth: the 3D view drawn at a share of the screen's size and then
// stretched over it (the quality setting's resolution scale), or a capture read back as a
// PNG. Made on first use and again only when the size changes.
class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Binds it at `width` x `height`; false when the GPU would not make it.
    bool bind(int width, int height);
    // Stretches the picture over `target` (a framebuffer) of `width` x `height` and leaves
    // `target` bound.
    void blitTo(GLuint target, int width, int height) const;

private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool ok_ = false;
};

}  // namespace lw
