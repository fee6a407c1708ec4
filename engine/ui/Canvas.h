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
