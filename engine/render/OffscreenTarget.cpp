/*
 * Owns a framebuffer with colour and depth renderbuffers. bind makes or reuses it, drawing
 * follows, and blitTo copies the colour out, so bind has to come first.
 */
#include "engine/render/OffscreenTarget.h"

namespace lw {

OffscreenTarget::~OffscreenTarget() { release(); }

// Needs the GL context current. Zeroing the ids lets it run again without deleting twice, and
// makes the next bind build anew.
void OffscreenTarget::release() {
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
    ok_ = false;
}

bool OffscreenTarget::bind(int width, int height) {
    if (!fbo_ || width != width_ || height != height_) {
        release();
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        width_ = width;
        height_ = height;
        // Remembered, so a failed size keeps returning false without another try until a different
        // size is asked for.
        ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return ok_;
}

void OffscreenTarget::blitTo(GLuint target, int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Depth is not copied: GL allows linear filtering in a blit for colour alone.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace lw
