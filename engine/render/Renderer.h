#pragma once

#include <memory>
#include <string>

#include "engine/core/Service.h"

namespace lw {

class Window;
class World;

// Draws the world through the main camera (lit, fogged, instanced meshes; particles), then
// the UI canvases on top, and presents the frame. Window mode only: headless runs have no
// GL and install no renderer.
class Renderer : public Service {
public:
    Renderer(World& world, Window& window);
    ~Renderer() override;

    void onPhase(FramePhase phase) override;

    // Renders the current scene again, `multiplier` times the screen size, into an
    // offscreen picture and writes it as a PNG. False (with a log line) when it could not.
    bool capture(const std::string& path, int multiplier);

    struct Stats {
        int drawCalls = 0;
        int instances = 0;
        int particles = 0;
        int uiQuads = 0;
    };
    // Of the last frame drawn.
    const Stats& stats() const { return stats_; }

    // Draws one frame into the bound framebuffer of `width` x `height` pixels; `uiScale`
    // multiplies the UI (1 on screen, the multiplier for an enlarged capture).
    void drawFrame(int width, int height, float uiScale);

private:
    World& world_;
    Window& window_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace lw
