#pragma once

#include "engine/render/GlProgram.h"

namespace lw {

class Log;
struct FrameView;
struct RenderStats;

// The gradient sky behind the world: the camera's clear colour at the horizon, deeper blue
// overhead, a glow round the sun. One triangle over the screen; each pixel looks along its
// own view direction.
class SkyPass {
public:
    explicit SkyPass(Log& log);
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    void draw(const FrameView& view, RenderStats& stats);

private:
    GlProgram program_;
    unsigned vao_ = 0;
};

}  // namespace lw
