#pragma once

namespace lw {

// What the renderer drew in a frame: GL draw calls, mesh instances, particles, UI quads.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int particles = 0;
    int uiQuads = 0;
};

}  // namespace lw
