#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

namespace lw {

// Where a UI element sits on the canvas: anchors as fractions of the parent rectangle,
// an offset and a size in canvas units, and the pivot the offset is measured from.
class RectElement : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100.f, 100.f};
};

}  // namespace lw
