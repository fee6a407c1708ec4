#pragma once

#include <map>
#include <string>

#include "engine/render/GlProgram.h"
#include "engine/render/GlTexture.h"
#include "engine/render/Mat4.h"

namespace lw {

class GpuMeshes;
class Log;
class MeshBatches;
struct FrameView;
struct RenderStats;

// Meshes lit by the sun, shadowed and fogged: the opaque batches, then the blended ones
// over them without writing depth. Textures are drawn by code the first time they are used.
class MeshPass {
public:
    explicit MeshPass(Log& log);

    // With `shadows`, the depth map is looked up through `lightViewProj`.
    void draw(const FrameView& view, const MeshBatches& batches, GpuMeshes& meshes, unsigned shadowMap, bool shadows,
              const Mat4& lightViewProj, RenderStats& stats);

    // The code-drawn texture `name`, drawn now if it is not made yet.
    unsigned texture(const std::string& name);
    bool hasTexture(const std::string& name) const { return textures_.count(name) != 0; }

private:

    GlProgram program_;
    GlTexture white_;
    std::map<std::string, GlTexture> textures_;
};

}  // namespace lw
