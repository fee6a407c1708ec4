#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/core/CreationOrder.h"

namespace lw {

// The root of a UI tree, drawn over the scene. Its RectElement children are laid out in
// canvas units: the canvas scales a reference resolution to the screen, following the
// width (match 0), the height (match 1) or a blend in between, so one layout serves every
// phone shape.
class Canvas : public Component, public CreationOrder {
public:
    float referenceWidth = 1920.f;
    float referenceHeight = 1080.f;
    float matchWidthOrHeight = 0.5f;
    // Canvas units that always fit across the screen (0: no such floor): on a screen too
    // narrow for them at the blended scale (a 4:3 tablet, a squarish desktop window) the
    // canvas shrinks to fit them instead of cutting off its sides.
    float minimumWidth = 0.f;
    // The same for canvas units up the screen: a very wide screen (21:9) does not push the
    // layout's top and bottom off it.
    float minimumHeight = 0.f;
    // Canvases are drawn by ascending order, then in creation order; later ones are on top.
    int sortingOrder = 0;

    // Screen pixels per canvas unit for a screen of `screen` pixels.
    float scaleFactor(Vec2 screen) const;
    // The canvas size in canvas units.
    Vec2 size(Vec2 screen) const { return screen / scaleFactor(screen); }

    // Laid out and drawn while enabled: joins the UI's list.
    void onEnable() override;
    void onDisable() override;
};

}  // namespace lw
