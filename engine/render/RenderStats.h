#pragma once

namespace lw {

// What the renderer drew in a frame: GL draw calls, mesh instances, particles, UI quads,
// mesh triangles, the shadow map and the 3D view's size.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int particles = 0;
    int uiQuads = 0;
    long long triangles = 0;  // of the world's and view model's meshes (not the shadow map)
    int shadowPasses = 0;     // the sun's shadow map drawn this frame: 1, else 0
    int worldWidth = 0;       // the size the 3D view was drawn at (the UI has the full size)
    int worldHeight = 0;
};

}  // namespace lw
