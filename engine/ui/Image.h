#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace lw {

// A picture: a sprite by name (none: a plain rectangle) tinted by a colour, alpha included.
// Sprites are drawn by code (see Sprites::names()): "rounded", "circle", "ring", "padlock",
// "arrow", weapon icons "ak47", "mp5", "m416", "shotgun", ammunition "bullet", "shell",
// "magazine", ...
class Image : public Component, public Graphic {
public:
    std::string sprite;
    Color color = Color::white();
    // Catches the pointer (so what lies under it does not get the press).
    bool raycastTarget = true;
    // Keeps the sprite's own proportions inside the rectangle instead of stretching it.
    bool preserveAspect = false;
    // How much of the picture shows, from its left edge (a fill bar): 0 none .. 1 all.
    float fillAmount = 1.f;

    void paint(const Context& context, Painter& painter) const override;
};

}  // namespace lw
