#include "engine/render/Renderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameView.h"
#include "engine/render/GpuMeshes.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/MeshPass.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ScreenLayer.h"
#include "engine/render/ShadowPass.h"
#include "engine/render/TextureArt.h"
#include "engine/render/SkyPass.h"
#include "engine/render/UiPass.h"
#include "engine/render/Window.h"

namespace lw {

// The GL side of each pass, made once the context is current and gone before it.
struct Renderer::Passes {
    explicit Passes(Log& log) : sky(log), shadow(log), meshes(log), particles(log), ui(log) {}
    GpuMeshes primitives;
    SkyPass sky;
    ShadowPass shadow;
    MeshPass meshes;
    ParticlePass particles;
    UiPass ui;
    OffscreenTarget scaled;
    // The frame's batches, kept so their memory is reused.
    MeshBatches world, viewModel;
};

Renderer::Renderer(World& world, Window& window) : world_(world), window_(window) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    world_.log().info(std::string("[Renderer] ") + (version ? version : "unknown GL"));
    passes_ = std::make_unique<Passes>(world_.log());
    if (ScreenCapture* sc = ScreenCapture::of(world_))
        sc->setBackend([this](const std::string& path, int m) { return capture(path, m); });
    world_.addFrameHold(this);
}

Renderer::~Renderer() {
    world_.removeFrameHold(this);
    if (ScreenCapture* sc = ScreenCapture::of(world_)) sc->setBackend({});
}

Renderer* Renderer::of(World& world) { return world.service<Renderer>(); }

void Renderer::onSceneLoaded() {
    RenderScene* scene = RenderScene::of(world_);
    // Without a loading layer there is nothing to show while preparing: the first draw
    // builds what it needs, as it always could.
    if (!scene || !scene->loadingLayer()) return;
    texturesToMake_.clear();
    for (MeshRenderer* m : scene->meshes()) {
        const std::string& name = m->texture.name;
        if (!TextureArt::exists(name) || passes_->meshes.hasTexture(name)) continue;
        if (std::find(texturesToMake_.begin(), texturesToMake_.end(), name) == texturesToMake_.end())
            texturesToMake_.push_back(name);
    }
    sliceMs_.clear();
    loadShots_ = world_.takeLoadShotsRequest();
    loadBegan_ = std::chrono::steady_clock::now();
    slice_ = Slice::Textures;
}

float Renderer::loadingSeconds() const {
    if (slice_ == Slice::Idle) return 0.f;
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - loadBegan_).count();
}

void Renderer::prepareSlice(int width, int height) {
    Passes& P = *passes_;
    RenderScene* scene = RenderScene::of(world_);
    Camera* cam = Camera::main(world_);
    const auto began = std::chrono::steady_clock::now();
    auto elapsedMs = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count(); };
    Stats scratch;
    // What a slice may take before the spinner gets its next frame (at least one thing is
    // made in each).
    constexpr double kBudgetMs = 8.0;
    // A step with nothing to do for this scene takes no frame of its own.
    bool worked = false;
    while (!worked && slice_ != Slice::Idle) {
        switch (slice_) {
            case Slice::Textures: {
                size_t made = 0;
                while (made < texturesToMake_.size() && (made == 0 || elapsedMs() < kBudgetMs))
                    P.meshes.texture(texturesToMake_[made++]);
                texturesToMake_.erase(texturesToMake_.begin(), texturesToMake_.begin() + static_cast<std::ptrdiff_t>(made));
                worked = made > 0;
                if (texturesToMake_.empty()) slice_ = Slice::Shadows;
                break;
            }
            case Slice::Shadows: {
                // The depth map and its program's first use.
                const Light* light = scene ? scene->sun() : nullptr;
                if (cam && light && light->shadows && P.shadow.available()) {
                    FrameView view = FrameView::of(*cam, light, width, height);
                    MeshBatches::collect(*scene, P.world, P.viewModel);
                    P.shadow.draw(view, P.world, P.primitives, scratch);
                    worked = true;
                }
                slice_ = Slice::World;
                break;
            }
            case Slice::World:
                // Sky, meshes, particles and the view model, once, into a picture nobody sees.
                if (scene && cam) {
                    drawWorld(*cam, *scene, width, height);
                    worked = true;
                }
                slice_ = Slice::Screen;
                break;
            case Slice::Screen:
                // The screen layers' sprites and glyphs at the sizes they are drawn, again
                // until one paint had all it needed.
                if (scene && !scene->screenLayers().empty()) {
                    P.ui.begin(width, height, scratch);
                    P.ui.limitMaking(kBudgetMs);
                    for (ScreenLayer* layer : scene->screenLayers()) layer->paint(P.ui, 1.f);
                    P.ui.end();
                    worked = true;
                    if (!P.ui.madeAll()) break;
                }
                slice_ = Slice::Idle;
                break;
            case Slice::Idle: break;
        }
    }
    sliceMs_.push_back(elapsedMs());
}

void Renderer::drawLoadingFrame(int width, int height, float uiScale) {
    Passes& P = *passes_;
    stats_ = {};
    glViewport(0, 0, width, height);
    glClearColor(0.08f, 0.09f, 0.11f, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderScene* scene = RenderScene::of(world_);
    ScreenLayer* layer = scene ? scene->loadingLayer() : nullptr;
    if (!layer) return;
    P.ui.begin(width, height, stats_);
    layer->paint(P.ui, uiScale);
    P.ui.end();
}

void Renderer::writeLoadingShot(int width, int height) {
    writePicture(loadShots_ + std::to_string(sliceMs_.size()) + ".png", width, height, readPicture(width, height));
}

std::vector<uint8_t> Renderer::readPicture(int width, int height) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // The picture is opaque whatever the UI's alpha did to the framebuffer.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

bool Renderer::writePicture(const std::string& path, int width, int height, const std::vector<uint8_t>& px) {
    errno = 0;
    if (ScreenCapture::writePng(path, width, height, px)) return true;
    world_.log().error("[ScreenCapture] cannot write " + path + ": " +
                       (errno ? std::strerror(errno) : "the image could not be encoded"));
    return false;
}

void Renderer::onPhase(FramePhase phase) {
    if (phase != FramePhase::Presentation) return;
    int w = window_.drawableWidth(), h = window_.drawableHeight();
    if (w <= 0 || h <= 0) {  // minimised: nothing is seen, so the first draw may build it all
        slice_ = Slice::Idle;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (slice_ != Slice::Idle) {
        // The half-ready scene is never shown: the slice's picture is cleared away.
        prepareSlice(w, h);
        drawLoadingFrame(w, h, 1.f);
        if (!loadShots_.empty()) writeLoadingShot(w, h);
        if (slice_ == Slice::Idle) loadShots_.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window_.swap();
        return;
    }
    drawFrame(w, h, 1.f);
    // The size the 3D view is drawn at and whether it casts shadows, each time the quality
    // settings or the window's size change (the first frame says it too).
    if (const RenderScene* scene = RenderScene::of(world_)) {
        const RenderScene::Quality& q = scene->quality();
        const Vec2i view = viewSize(w, h, q.resolutionScale);
        if (view.x != toldView_.x || view.y != toldView_.y || q.shadows != toldShadows_) {
            toldView_ = view;
            toldShadows_ = q.shadows;
            world_.log().info("[Renderer] 3D view " + std::to_string(view.x) + " x " + std::to_string(view.y) +
                              (q.shadows ? ", shadows on" : ", shadows off"));
        }
    }
    // Captures asked for during this frame see exactly this frame.
    if (ScreenCapture* sc = ScreenCapture::of(world_)) sc->flush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_.swap();
}

Renderer::Vec2i Renderer::viewSize(int width, int height, float share) {
    return {std::max(1, static_cast<int>(static_cast<float>(width) * share + 0.5f)),
            std::max(1, static_cast<int>(static_cast<float>(height) * share + 0.5f))};
}

void Renderer::drawFrame(int width, int height, float uiScale) {
    if (slice_ != Slice::Idle) {
        drawLoadingFrame(width, height, uiScale);
        return;
    }
    Passes& P = *passes_;
    stats_ = {};
    RenderScene* scene = RenderScene::of(world_);
    glViewport(0, 0, width, height);
    Camera* cam = Camera::main(world_);
    Color clear = cam ? cam->clearColor : Color{0.08f, 0.09f, 0.11f, 1.f};
    glClearColor(clear.r, clear.g, clear.b, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (!scene) return;
    if (cam) {
        // A lower resolution scale draws the 3D view smaller and stretches it over the frame.
        const Vec2i view = viewSize(width, height, scene->quality().resolutionScale);
        const int vw = view.x, vh = view.y;
        GLint target = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
        if ((vw < width || vh < height) && P.scaled.bind(vw, vh)) {
            glViewport(0, 0, vw, vh);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawWorld(*cam, *scene, vw, vh);
            P.scaled.blitTo(static_cast<GLuint>(target), width, height);
            glViewport(0, 0, width, height);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            drawWorld(*cam, *scene, width, height);
        }
    }

    // The screen layers over everything, in pixels (y up) of the output picture.
    if (scene->screenLayers().empty()) return;
    P.ui.begin(width, height, stats_);
    for (ScreenLayer* layer : scene->screenLayers()) layer->paint(P.ui, uiScale);
    P.ui.end();
}

void Renderer::drawWorld(const Camera& cam, const RenderScene& scene, int width, int height) {
    Passes& P = *passes_;
    const Light* light = scene.sun();
    FrameView view = FrameView::of(cam, light, width, height);
    stats_.worldWidth = width;
    stats_.worldHeight = height;
    const double now = world_.time().time();
    view.lightBy(pointLights_.update(scene.nearestPointLights(view.cameraPosition, FrameView::kMaxPointLights),
                                     FrameView::kMaxPointLights, now),
                 now);
    if (cam.sky) P.sky.draw(view, stats_);

    MeshBatches::collect(scene, P.world, P.viewModel);
    P.particles.build(scene, view);
    const bool shadows = scene.quality().shadows && light && light->shadows && P.shadow.available();
    Mat4 lightViewProj;
    if (shadows) {
        lightViewProj = P.shadow.draw(view, P.world, P.primitives, stats_);
        stats_.shadowPasses = 1;
    }
    P.meshes.draw(view, P.world, P.primitives, P.shadow.depthMap(), shadows, lightViewProj, stats_);
    P.particles.draw(view, ParticlePass::Group::World, stats_);

    // The view model over the finished world, with a depth picture of its own: a gun held
    // against a wall is drawn whole, in front of it.
    if (!P.viewModel.empty() || !P.particles.empty(ParticlePass::Group::ViewModel)) {
        const FrameView near = view.viewModel();
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        P.meshes.draw(near, P.viewModel, P.primitives, P.shadow.depthMap(), shadows, lightViewProj, stats_);
        P.particles.draw(near, ParticlePass::Group::ViewModel, stats_);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

bool Renderer::capture(const std::string& path, int multiplier) {
    int sw = window_.drawableWidth(), sh = window_.drawableHeight();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    int m = std::max(multiplier, 1);
    // Within the GPU's limit and a memory budget (the picture is read back whole): a mistyped
    // multiplier must not take gigabytes.
    constexpr long long kMaxPixels = 8192LL * 8192LL;
    auto fits = [&](int k) {
        return sw * k <= maxSize && sh * k <= maxSize && static_cast<long long>(sw * k) * (sh * k) <= kMaxPixels;
    };
    while (m > 1 && !fits(m)) --m;
    if (m != multiplier)
        world_.log().warning("[ScreenCapture] " + path + ": " + std::to_string(multiplier) +
                             " x the screen is too large to capture; saved at " + std::to_string(m) + " x");
    int w = sw * m, h = sh * m;
    OffscreenTarget picture;
    const bool ok = picture.bind(w, h);
    std::vector<uint8_t> px;
    if (ok) {
        Stats keep = stats_;
        drawFrame(w, h, static_cast<float>(m));
        stats_ = keep;
        px = readPicture(w, h);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        world_.log().error("[ScreenCapture] " + path + " not written: no offscreen picture of " + std::to_string(w) +
                           " x " + std::to_string(h));
        return false;
    }
    return writePicture(path, w, h, px);
}

}  // namespace lw

// Window mode only: headless has no GL context to draw with.
LW_REGISTER_SERVICE(Renderer, 900, [](lw::World& w) {
    if (w.headless()) return;
    // Without a Window service no Renderer is added, so the Window has to be registered with the
    // world before this runs.
    if (lw::Window* win = w.service<lw::Window>()) w.addService(std::make_unique<lw::Renderer>(w, *win));
});
