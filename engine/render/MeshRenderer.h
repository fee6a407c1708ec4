#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/CreationOrder.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/TextureName.h"

namespace lw {

// Draws a unit primitive, scaled, turned and placed by the object's transform, in a flat
// colour or a code-drawn texture tinted by it. Box, sphere and plane are one unit across
// (the plane lies on the ground facing up); capsule and cylinder are one unit across and two
// tall along y, the proportions of the default capsule collider.
class MeshRenderer : public Component, public CreationOrder {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color = Color::white();
    TextureName texture;  // empty: flat colour; else a code-drawn texture ("checker", ...)
    // Outside the lighting and the fog (muzzle flashes, glowing markers).
    bool unlit = false;
    // The share of its own colour that shows whatever the light and the fog (0 to 1): a
    // zombie's pale skin still reads at night and in the fog. Kept in hundredths.
    float glow = 0.f;

    // Drawn while enabled: joins the render scene's list.
    void onEnable() override;
    void onDisable() override;
};

}  // namespace lw
