#pragma once

namespace lw {

// What the renderer drew in a frame: GL draw calls, mesh instances, particles, UI quads,
// mesh triangles.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int particles = 0;
    int uiQuads = 0;
    long long triangles = 0;  // of the world's and view model's meshes (not the shadow map)
};

}  // namespace lw
