#pragma once

#include "engine/core/Component.h"

namespace lw {

// On a HUD element that stands beside the thumbs' controls (the health label under the
// stick): in the left-handed layout it changes sides with them, so the controls do not land
// on it. It keeps its size and opacity (those settings are the controls' own).
class MirroredWithControls : public Component {};

}  // namespace lw
