/*
 * Names the nine places a text block can take in its rectangle and ties each value to its spelling
 * as text.
 */
#pragma once

#include "engine/core/EnumTraits.h"

namespace lw {

// Where the lines of a text sit inside its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace lw

// Sits outside the namespace, hence the qualified names; a value added to the enum needs its own
// pair here.
LW_ENUM_NAMES(lw::TextAnchor, {lw::TextAnchor::UpperLeft, "UpperLeft"}, {lw::TextAnchor::UpperCenter, "UpperCenter"},
              {lw::TextAnchor::UpperRight, "UpperRight"}, {lw::TextAnchor::MiddleLeft, "MiddleLeft"},
              {lw::TextAnchor::MiddleCenter, "MiddleCenter"}, {lw::TextAnchor::MiddleRight, "MiddleRight"},
              {lw::TextAnchor::LowerLeft, "LowerLeft"}, {lw::TextAnchor::LowerCenter, "LowerCenter"},
              {lw::TextAnchor::LowerRight, "LowerRight"});
