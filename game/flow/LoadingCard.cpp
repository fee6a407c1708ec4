#include "game/flow/LoadingCard.h"

#include <cmath>
#include <memory>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/render/CardPainter.h"
#include "engine/render/Font.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace lw {

LoadingCard::LoadingCard(World& world) : world_(world) {
    if (RenderScene* rs = RenderScene::of(world_)) rs->setLoadingLayer(this);
}

LoadingCard::~LoadingCard() {
    if (RenderScene* rs = RenderScene::of(world_))
        if (rs->loadingLayer() == this) rs->setLoadingLayer(nullptr);
}

void LoadingCard::paint(Painter& p, float scale) {
    const Vec2 s = Screen::size(world_) * scale;
    // Laid out as the menus' canvases lay out their loading indicator: 1920 x 1080 units,
    // scaled halfway between width and height, 440 x 90 at 70 from the right, 190 up.
    const float u = std::sqrt((s.x / 1920.f) * (s.y / 1080.f));
    const Rect box{{s.x - (70.f + 440.f) * u, 190.f * u}, {s.x - 70.f * u, 280.f * u}};
    const float midY = (box.min.y + box.max.y) * 0.5f;
    const Vec2 centre{box.min.x + 45.f * u, midY};
    const float half = 36.f * u;

    const Renderer* r = Renderer::of(world_);
    const float seconds = r ? r->loadingSeconds() : 0.f;
    lastAngle_ = -std::fmod(kSpinSpeed * seconds, 360.f);
    ++paints_;

    Painter::Quad spinner;
    spinner.rect = {{centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}};
    spinner.sprite = "retry";
    spinner.color = Color{1.f, 0.78f, 0.25f, 1.f};
    spinner.rotation = lastAngle_;
    spinner.pivot = centre;
    p.quad(spinner);
    CardPainter::text(p, Font::bold(world_.content()), "Loading…", 44.f * u,
                      {{box.min.x + 120.f * u, box.min.y}, box.max}, TextAnchor::MiddleLeft,
                      Color{0.96f, 0.95f, 0.92f, 1.f});
}

}  // namespace lw

// In every mode (the render scene is there headless too); only a window's renderer shows it.
LW_REGISTER_SERVICE(LoadingCard, 31, [](lw::World& w) { w.addService(std::make_unique<lw::LoadingCard>(w)); });
