/*
 * Draws the loaded banners and the full-screen card over the game, and turns a press on the card's
 * button into a close. In the InputLatch phase onPhase() passes the screen size to the network and
 * tests the press; paint() later reads the banners and the card back from the network. The card's
 * state stays in the network, so both ask closable() and closeButton() and agree on when and where
 * a press counts. The registration at the end creates the network first, because the screen keeps
 * a reference to it.
 */
#include "engine/ads/AdScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/BannerView.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/CardPainter.h"
#include "engine/render/Font.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"

namespace lw {

namespace {

// Over the UI's canvases.
constexpr int kLayerOrder = 100;

void text(Painter& p, Font& font, const std::string& s, float px, Rect r, TextAnchor a, Color c) {
    CardPainter::text(p, font, s, px, r, a, c);
}

void quad(Painter& p, Rect r, const char* sprite, Color c) { CardPainter::quad(p, r, sprite, c); }

}  // namespace

AdScreen::AdScreen(World& world, AdNetwork& network) : world_(world), network_(network) {
    // Without a render scene no layer is added, but onPhase() still keeps the network's screen
    // size current.
    if (RenderScene* rs = RenderScene::of(world_)) rs->addScreenLayer(this, kLayerOrder);
}

AdScreen::~AdScreen() {
    if (RenderScene* rs = RenderScene::of(world_)) rs->removeScreenLayer(this);
}

Rect AdScreen::closeButton() const {
    const Vec2 s = Screen::size(world_);
    // y runs up, so this is the top right corner. On 1920x1080 the side is 97 and the margin 39,
    // giving x from 1784 to 1881 and y from 944 to 1041.
    const float side = std::round(std::min(s.x, s.y) * 0.09f);
    const float margin = std::round(side * 0.4f);
    return {{s.x - margin - side, s.y - margin - side}, {s.x - margin, s.y - margin}};
}

bool AdScreen::closable() const {
    const AdNetwork::Card* c = network_.card();
    // A rewarded ad can be closed at any time, and closeCard() decides whether the reward was
    // earned. An interstitial has to run its length first.
    return c && (c->rewarded || c->watched());
}

void AdScreen::onPhase(FramePhase phase) {
    if (phase != FramePhase::InputLatch) return;
    const Vec2 s = Screen::size(world_);
    // Done before the early return below, since banner sizes and orientation need it with no card
    // up.
    network_.setScreenSize(static_cast<int>(s.x), static_cast<int>(s.y));
    if (!closable() || network_.autoClose()) return;
    const Input& in = Input::of(world_);
    const Rect r = closeButton();
    // Mouse and touches feed one flag, so a frame that has both closes the card once.
    bool pressed = in.getMouseButtonDown(0) && r.contains(in.mousePosition());
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Began && r.contains(t.position)) pressed = true;
    if (pressed) network_.closeCard();
}

void AdScreen::paint(Painter& p, float scale) {
    const Vec2 s = Screen::size(world_) * scale;
    Font& regular = Font::regular(world_.content());
    Font& bold = Font::bold(world_.content());
    const Color ink{0.96f, 0.95f, 0.92f, 1.f};
    const Color accent{0.98f, 0.74f, 0.18f, 1.f};

    for (const BannerView* b : network_.shownBanners()) {
        // Sizes and positions are in screen pixels; scale takes them to the painter's, here and
        // for the whole layer.
        const float w = static_cast<float>(b->size().width) * scale, h = static_cast<float>(b->size().height) * scale;
        const float x = (s.x - w) * 0.5f;
        const Rect strip{{x, 0.f}, {x + w, h}};
        quad(p, strip, "rect", Color{0.08f, 0.09f, 0.12f, 0.96f});
        quad(p, {{x, h - 2.f * scale}, {x + w, h}}, "rect", accent);
        const float pad = h * 0.2f;
        const Rect badge{{x + pad, pad}, {x + pad + h * 1.1f, h - pad}};
        quad(p, badge, "roundedSmall", accent);
        text(p, bold, "AD", h * 0.34f, badge, TextAnchor::MiddleCenter, Color{0.08f, 0.09f, 0.12f, 1.f});
        text(p, bold, "Pubwave", h * 0.36f, {{badge.max.x + pad, 0.f}, {x + w * 0.5f, h}}, TextAnchor::MiddleLeft, ink);
        text(p, regular, "Test banner  " + b->unitId(), h * 0.26f, {{x + w * 0.35f, 0.f}, {x + w - pad, h}},
             TextAnchor::MiddleRight, Color{0.7f, 0.72f, 0.76f, 1.f});
    }

    const AdNetwork::Card* c = network_.card();
    if (!c) return;
    // Fully opaque and drawn after the banners, so it hides them along with the game.
    quad(p, {{0.f, 0.f}, s}, "rect", Color{0.03f, 0.035f, 0.05f, 1.f});
    const float u = std::min(s.x, s.y);
    const Rect panel{{s.x * 0.5f - u * 0.62f, s.y * 0.5f - u * 0.3f}, {s.x * 0.5f + u * 0.62f, s.y * 0.5f + u * 0.3f}};
    quad(p, panel, "roundedSmall", c->rewarded ? Color{0.13f, 0.3f, 0.22f, 1.f} : Color{0.16f, 0.2f, 0.34f, 1.f});
    text(p, bold, "Pubwave", u * 0.09f, {{panel.min.x, panel.max.y - u * 0.2f}, {panel.max.x, panel.max.y - u * 0.04f}},
         TextAnchor::MiddleCenter, accent);
    text(p, bold, c->rewarded ? "Test rewarded ad" : "Test interstitial ad", u * 0.07f,
         {{panel.min.x, s.y * 0.5f - u * 0.06f}, {panel.max.x, s.y * 0.5f + u * 0.06f}}, TextAnchor::MiddleCenter, ink);
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only at the end. The small subtraction
    // keeps a rounding tail such as 3.0000000001 from reading 4, and matches the tolerance in
    // watched().
    const int left = static_cast<int>(std::ceil(std::max(0.0, c->length - c->elapsed) - 1e-9));
    std::string line;
    if (c->rewarded) line = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
    else line = left > 0 ? "Close in " + std::to_string(left) + " s" : "You can close the ad";
    text(p, regular, line, u * 0.05f, {{panel.min.x, panel.min.y + u * 0.06f}, {panel.max.x, panel.min.y + u * 0.18f}},
         TextAnchor::MiddleCenter, ink);
    // The progress bar along the panel's foot.
    const float done = c->length > 0.0 ? static_cast<float>(std::clamp(c->elapsed / c->length, 0.0, 1.0)) : 1.f;
    const Vec2 bar0{panel.min.x + u * 0.06f, panel.min.y + u * 0.035f};
    // Leaves u * 0.06 free at each end, the same inset bar0 starts from.
    const float barWidth = panel.max.x - panel.min.x - u * 0.12f, barHeight = u * 0.012f;
    quad(p, {bar0, {bar0.x + barWidth, bar0.y + barHeight}}, "rect", Color{1.f, 1.f, 1.f, 0.15f});
    // 3 seconds of 12 fill a quarter. A card of zero length has done at 1, a full bar, which also
    // avoids dividing by zero.
    quad(p, {bar0, {bar0.x + barWidth * done, bar0.y + barHeight}}, "rect", accent);
    // onPhase() tests presses against the unscaled rectangle, so scaling that same one keeps the
    // drawn button over the area that reacts.
    const Rect close = closeButton().scaled(scale);
    const bool open = closable();
    quad(p, close, "roundedSmall", open ? Color{0.96f, 0.95f, 0.92f, 0.95f} : Color{0.4f, 0.4f, 0.44f, 0.6f});
    text(p, bold, "X", close.height() * 0.6f, close, TextAnchor::MiddleCenter, Color{0.08f, 0.09f, 0.12f, 1.f});
}

}  // namespace lw

// After the screen's size is known; the card's button reads the input of the frame.
LW_REGISTER_SERVICE(Ads, 20, [](lw::World& w) {
    auto& net = w.addService(std::make_unique<lw::AdNetwork>(w));
    w.addService(std::make_unique<lw::AdScreen>(w, net));
});
