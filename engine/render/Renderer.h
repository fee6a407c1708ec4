#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameHold.h"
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
//
// A new scene's first draw builds what it needs (textures, shaders, the shadow map, sprites
// and glyphs at their sizes) and would freeze the window for that long with the old picture
// standing. So after a scene switch, when the render scene has a loading layer, the renderer
// holds the frame (FrameHold, counting no frame: the game, its clocks and its input script
// do not move) and prepares the new scene in slices, one slice a presented frame, showing
// only the loading layer over a bare background in between. The first game frame of the
// scene then draws it complete.
class Renderer : public Service, public FrameHold {
public:
    Renderer(World& world, Window& window);
    ~Renderer() override;

    static Renderer* of(World& world);

    void onPhase(FramePhase phase) override;
    void onSceneLoaded() override;

    // ---- FrameHold: the frames of a load are presented, not game frames ----
    bool holding() const override { return slice_ != Slice::Idle; }
    void heldFrame(float /*realStep*/) override {}
    bool pausesSound() const override { return false; }

    // While the new scene is being prepared (the frames show the loading layer only).
    bool loading() const { return holding(); }
    // Real seconds since this load began: what turns the loading spinner.
    float loadingSeconds() const;
    // Of the last load (or the one under way): the loading frames presented and the
    // milliseconds of work done in each.
    int loadingFrames() const { return static_cast<int>(sliceMs_.size()); }
    const std::vector<double>& loadingSliceMs() const { return sliceMs_; }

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
    // The steps a scene is prepared in, one (or, for textures, a time budget's worth) a frame.
    enum class Slice { Idle, Textures, Shadows, World, Screen };

    // One slice of the preparation, drawn into the back buffer and then cleared.
    void prepareSlice(int width, int height);
    // The bare frame of a load: the background and the loading layer only.
    void drawLoadingFrame(int width, int height, float uiScale);
    void writeLoadingShot(int width, int height);
    // The bound framebuffer's picture, opaque, rows from the bottom; written as a PNG (false,
    // with a log line, when it could not be).
    static std::vector<uint8_t> readPicture(int width, int height);
    bool writePicture(const std::string& path, int width, int height, const std::vector<uint8_t>& px);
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
    Slice slice_ = Slice::Idle;
    std::vector<std::string> texturesToMake_;
    std::vector<double> sliceMs_;
    std::chrono::steady_clock::time_point loadBegan_{};
    std::string loadShots_;  // World::requestLoadShots, taken at the switch
};

}  // namespace lw
