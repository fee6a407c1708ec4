#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EnumTraits.h"

namespace lw {

// Where the lines of a label sit inside its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text label, drawn in the game's font at `fontSize` canvas units (scaled with the canvas
// and rasterised at the size it is drawn, so it stays sharp). "\n" starts a new line.
class Text : public Component {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 32.f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    // Labels let the pointer through to what is under them unless told otherwise.
    bool raycastTarget = false;
    // A drop shadow down and to the right, for labels over a busy 3D scene.
    bool shadow = false;
    Color shadowColor{0.f, 0.f, 0.f, 0.6f};
};

}  // namespace lw

LW_ENUM_NAMES(lw::TextAnchor, {lw::TextAnchor::UpperLeft, "UpperLeft"}, {lw::TextAnchor::UpperCenter, "UpperCenter"},
              {lw::TextAnchor::UpperRight, "UpperRight"}, {lw::TextAnchor::MiddleLeft, "MiddleLeft"},
              {lw::TextAnchor::MiddleCenter, "MiddleCenter"}, {lw::TextAnchor::MiddleRight, "MiddleRight"},
              {lw::TextAnchor::LowerLeft, "LowerLeft"}, {lw::TextAnchor::LowerCenter, "LowerCenter"},
              {lw::TextAnchor::LowerRight, "LowerRight"});
