#pragma once

#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/GlVertexArray.h"

namespace lw {

class Log;
class RenderScene;
struct FrameView;
struct RenderStats;

// Particles as camera-facing quads, soft round dots: the painted ones (blood, dust) blended
// over, then the glowing ones (fire, flashes) added on; depth-tested, not depth-writing.
// Systems on the view-model layer are kept apart, to be drawn with the view model.
class ParticlePass {
public:
    explicit ParticlePass(Log& log);

    enum class Group { World, ViewModel };
    // This frame's quads of the scene's systems, facing the view's camera.
    void build(const RenderScene& scene, const FrameView& view);
    bool empty(Group g) const;
    void draw(const FrameView& view, Group g, RenderStats& stats);

private:
    struct Vertex {
        float x, y, z, r, g, b, a, u, v;
    };
    struct Lists {
        std::vector<Vertex> painted, glowing;
    };
    Lists& lists(Group g) { return g == Group::World ? world_ : viewModel_; }

    GlProgram program_;
    GlVertexArray quads_;
    Lists world_, viewModel_;
};

}  // namespace lw
