#pragma once

#include "engine/render/GlProgram.h"
#include "engine/render/Mat4.h"

namespace lw {

class GpuMeshes;
class Log;
class MeshBatches;
struct FrameView;
struct RenderStats;

// The sun's depth picture of the meshes around the view, for shadows: a 2048² map covering
// the light's shadowDistance in front of the camera. Opaque lit meshes cast.
class ShadowPass {
public:
    explicit ShadowPass(Log& log);
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // False when the GPU offers no depth map to draw into (logged once).
    bool available() const { return available_; }
    // Draws the casters of `batches` into the map and returns the light's view-projection;
    // leaves the framebuffer that was bound, with the view's viewport. Needs a light.
    Mat4 draw(const FrameView& view, const MeshBatches& batches, GpuMeshes& meshes, RenderStats& stats);
    unsigned depthMap() const { return map_; }

private:
    static constexpr int kSize = 2048;
    GlProgram program_;
    unsigned fbo_ = 0, map_ = 0;
    bool available_ = false;
};

}  // namespace lw
