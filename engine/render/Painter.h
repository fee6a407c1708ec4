#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/Font.h"
#include "engine/render/Rect.h"

namespace lw {

// What is drawn over the world (the UI's elements, and whatever else paints on the screen)
// reaches the renderer as these two commands, so a new kind of element needs nothing new
// here. Positions are pixels of the output picture from its bottom-left corner, y up;
// commands are drawn in the order they are given, later ones on top.
class Painter {
public:
    // A rectangle filled with a code-drawn sprite (rasterised at the size it is drawn) or
    // plain, tinted by a colour, turned about a point, and cut to a clip rectangle.
    struct Quad {
        Rect rect;
        // Empty, "rect" or a name Sprites does not know: a plain rectangle.
        std::string_view sprite;
        Color color = Color::white();
        // Degrees counter-clockwise about `pivot` (0: upright).
        float rotation = 0.f;
        Vec2 pivot{};
        // Only what lies inside is drawn (in the picture's axes, after the turn).
        std::optional<Rect> clip;
    };
    // Glyphs of one face and size placed by Font::layout, drawn at `offset` from where they
    // were placed, in one colour.
    struct GlyphRun {
        const Font* font = nullptr;
        int pixelSize = 0;
        std::span<const Font::Placed> glyphs;
        Vec2 offset{};
        Color color = Color::white();
        float rotation = 0.f;
        Vec2 pivot{};
        std::optional<Rect> clip;
    };

    virtual ~Painter() = default;
    virtual void quad(const Quad& q) = 0;
    virtual void glyphs(const GlyphRun& run) = 0;
};

}  // namespace lw
