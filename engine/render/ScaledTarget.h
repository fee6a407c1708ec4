#pragma once

#include "engine/render/Gl.h"

namespace lw {

// An offscreen picture with depth that the 3D view is drawn into at a share of the screen's
// size, then stretched over the screen (the quality setting's resolution scale). Made on
// first use and again only when the size changes.
class ScaledTarget {
public:
    ScaledTarget() = default;
    ~ScaledTarget();
    ScaledTarget(const ScaledTarget&) = delete;
    ScaledTarget& operator=(const ScaledTarget&) = delete;

    // Binds it at `width` x `height`; false (and the caller draws at full size) when the GPU
    // would not make it.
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
