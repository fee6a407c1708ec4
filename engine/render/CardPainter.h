#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/render/Rect.h"
#include "engine/render/TextAnchor.h"

namespace lw {

class Font;
class Painter;

// The two strokes every card drawn straight onto the screen is made of (the ad cards, the
// pause card): a filled sprite and a line of text set in a rectangle.
class CardPainter {
public:
    static void quad(Painter& p, Rect r, const char* sprite, Color c);
    // Nothing is drawn for a font that did not load or text under a pixel high.
    static void text(Painter& p, Font& font, const std::string& s, float px, Rect r, TextAnchor a, Color c);
};

}  // namespace lw
