/*
 * Turns the element's rectangle, colour and fill into a single Painter quad; the button's tint and
 * the dimming are multiplied into the colour first.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeBuilder.h"
#include "engine/render/Painter.h"

namespace lw {

void Image::paint(const Context& ctx, Painter& p) const {
    const Color t = ctx.buttonTint;
    Color c{color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a};
    c.a *= ctx.alpha;
    if (c.a <= 0.f || fillAmount <= 0.f) return;
    // Whole pixels: sprites are rasterised at the size drawn, and edges stay crisp.
    const Rect& r = ctx.rect;
    float x0 = std::round(r.min.x), y0 = std::round(r.min.y), x1 = std::round(r.max.x), y1 = std::round(r.max.y);
    if (preserveAspect && !sprite.empty()) {
        // The picture becomes a centred square with the shorter side. A rectangle from (0, 0) to
        // (100, 41) gives side 41, centre (50, 21), and so x 29 to 70 and y 0 to 41.
        float side = std::min(x1 - x0, y1 - y0);
        float cx = std::round((x0 + x1) * 0.5f), cy = std::round((y0 + y1) * 0.5f);
        x0 = cx - std::round(side * 0.5f);
        x1 = x0 + side;
        y0 = cy - std::round(side * 0.5f);
        y1 = y0 + side;
    }
    Painter::Quad q;
    q.rect = {{x0, y0}, {x1, y1}};
    q.sprite = sprite;
    q.color = c;
    q.rotation = ctx.rotation;
    q.pivot = ctx.pivot;
    q.clip = ctx.clip;
    if (fillAmount < 1.f) {
        // The fill cuts through the clip and leaves the quad whole, so the sprite is not squeezed:
        // 200 pixels wide at 0.25 shows the left 50. A clip from the context is intersected with
        // it.
        Rect shown{{x0, y0}, {x0 + (x1 - x0) * fillAmount, y1}};
        q.clip = ctx.clip ? Rect{{std::max(shown.min.x, ctx.clip->min.x), std::max(shown.min.y, ctx.clip->min.y)},
                                 {std::min(shown.max.x, ctx.clip->max.x), std::min(shown.max.y, ctx.clip->max.y)}}
                          : shown;
    }
    p.quad(q);
}

}  // namespace lw

LW_REGISTER_AS(lw::Image, Image) {
    t.field("sprite", &lw::Image::sprite);
    t.field("color", &lw::Image::color);
    t.field("raycastTarget", &lw::Image::raycastTarget);
    t.field("preserveAspect", &lw::Image::preserveAspect);
    t.field("fillAmount", &lw::Image::fillAmount);
}
