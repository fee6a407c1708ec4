/*
 * Packs its arguments into the painter's quad and glyph-run records and submits them at once,
 * keeping no state.
 */
#include "engine/render/CardPainter.h"

#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/Painter.h"

namespace lw {

void CardPainter::quad(Painter& p, Rect r, const char* sprite, Color c) {
    Painter::Quad q;
    q.rect = r;
    q.sprite = sprite;
    q.color = c;
    p.quad(q);
}

void CardPainter::text(Painter& p, Font& font, const std::string& s, float px, Rect r, TextAnchor a, Color c) {
    if (!font.ok() || px < 1.f) return;
    auto glyphs = font.layout(s, px, r, a);
    Painter::GlyphRun run;
    run.font = &font;
    // Layout uses the exact px, while the run carries the nearest whole size: 17.6 becomes 18.
    run.pixelSize = static_cast<int>(std::lround(px));
    run.glyphs = glyphs;
    run.color = c;
    p.glyphs(run);
}

}  // namespace lw
