#pragma once

#include <memory>
#include <string>

#include "engine/core/Service.h"
#include "engine/render/PointLightFader.h"
#include "engine/render/RenderStats.h"

namespace lw {

class Camera;
class RenderScene;
class Window;
class World;

// Draws the frame from the RenderScene's lists, in passes: the sky, the sun's shadow map,
// the world's meshes (opaque, then blended), its particles, the view model over them with a
// depth picture of its own, and last the screen layers' draw commands (the UI); then
// presents it. Window mode only: headless runs have no GL and install no renderer.
class Renderer : public Service {
public:
    Renderer(World& world, Window& window);
    ~Renderer() override;

    void onPhase(FramePhase phase) override;

    // Renders the current scene again, `multiplier` times the screen size, into an
    // offscreen picture and writes it as a PNG. False (with a log line) when it could not.
    bool capture(const std::string& path, int multiplier);

    using Stats = RenderStats;
    // Of the last frame drawn.
    const Stats& stats() const { return stats_; }

    // Draws one frame into the bound framebuffer of `width` x `height` pixels; `uiScale`
    // multiplies the screen layers (1 on screen, the multiplier for an enlarged capture).
    void drawFrame(int width, int height, float uiScale);

private:
    // Sky, shadows, the world's meshes and particles, then the view model.
    void drawWorld(const Camera& camera, const RenderScene& scene, int width, int height);

    World& world_;
    Window& window_;
    struct Passes;
    std::unique_ptr<Passes> passes_;
    struct Vec2i {
        int x = 0, y = 0;
    };
    // The 3D view's size in a frame of `width` x `height` at a resolution scale of `share`.
    static Vec2i viewSize(int width, int height, float share);

    PointLightFader pointLights_;  // the main view's lamps, faded in and out as they change
    Stats stats_;
    Vec2i toldView_;  // the view last told in the log
    bool toldShadows_ = false;
};

}  // namespace lw
