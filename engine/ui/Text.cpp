/*
 * Draws a label by laying out its glyphs once at the final pixel size and sending them to the
 * Painter as one run, or as two when it has a shadow.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/Painter.h"

namespace lw {

void Text::paint(const Context& ctx, Painter& p) const {
    if (text.empty()) return;
    Font& font = bold ? Font::bold(world().content()) : Font::regular(world().content());
    if (!font.ok()) {
        // The faces are the same for every label: say it once.
        static bool warned = false;
        if (!warned) world().log().error("[Renderer] cannot read the font " + font.path() + ": " + font.error());
        warned = true;
        return;
    }
    // Rasterised at output pixels: size 32 at canvas scale 1.5 and output scale 1 gives 48. A size
    // that rounds below 1 draws nothing.
    int px = static_cast<int>(std::lround(fontSize * ctx.canvasScale * ctx.outputScale));
    if (px < 1) return;
    Color c = color;
    c.a *= ctx.alpha;
    Color sc = shadowColor;
    sc.a *= ctx.alpha * c.a;
    // The shadow's distance is 6% of the size in whole pixels and at least 1: 48 gives 2.88, so 3.
    float off = std::max(1.f, std::round(static_cast<float>(px) * 0.06f));
    auto glyphs = font.layout(text, static_cast<float>(px), ctx.rect, alignment);
    Painter::GlyphRun run;
    run.font = &font;
    run.pixelSize = px;
    run.glyphs = glyphs;
    run.rotation = ctx.rotation;
    run.pivot = ctx.pivot;
    run.clip = ctx.clip;
    // The shadow goes first so that the text covers it. y grows upwards, so the negative offset is
    // down. Both runs share the same glyphs.
    if (shadow) {
        run.offset = {off, -off};
        run.color = sc;
        p.glyphs(run);
    }
    run.offset = {0.f, 0.f};
    run.color = c;
    p.glyphs(run);
}

}  // namespace lw

LW_REGISTER_AS(lw::Text, Text) {
    t.field("text", &lw::Text::text);
    t.field("color", &lw::Text::color);
    t.field("fontSize", &lw::Text::fontSize);
    t.field("alignment", &lw::Text::alignment);
    t.field("bold", &lw::Text::bold);
    t.field("raycastTarget", &lw::Text::raycastTarget);
    t.field("shadow", &lw::Text::shadow);
    t.field("shadowColor", &lw::Text::shadowColor);
}
