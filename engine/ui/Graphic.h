#pragma once

#include <optional>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/Rect.h"

namespace lw {

class Painter;

// Implemented by the UI components that show something (Image, Text, and whatever comes:
// a fill bar, a joystick knob, an ad card). Each frame the UI walks its canvases in draw
// order and asks every enabled graphic on an active element to paint itself as draw commands;
// the renderer knows none of them.
class Graphic {
public:
    // Where and how the element is drawn this frame.
    struct Context {
        // The element's rectangle in output pixels (y up), before the turn below.
        Rect rect;
        // Screen pixels per canvas unit, and output pixels per screen pixel: a size in canvas
        // units comes out as size * canvasScale * outputScale pixels.
        float canvasScale = 1.f;
        float outputScale = 1.f;
        // Degrees counter-clockwise about `pivot` (output pixels): the element's own turn about
        // its z axis and its parents'.
        float rotation = 0.f;
        Vec2 pivot{};
        // 0.5 under a button that is not interactable, else 1.
        float alpha = 1.f;
        // The state tint of a Button on the same object (white when there is none), for the
        // graphics that take it: a button tints its own picture.
        Color buttonTint = Color::white();
        std::optional<Rect> clip;
    };

    virtual ~Graphic() = default;
    virtual void paint(const Context& context, Painter& painter) const = 0;
};

}  // namespace lw
