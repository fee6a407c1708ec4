#pragma once

#include "engine/core/Component.h"

namespace lw {

// On a Text of the win screen: as the screen shows, it reads the level's figures (time,
// kills, waves, accuracy; LevelFigures).
class WinFigures : public Component {
public:
    void onEnable() override;
};

}  // namespace lw
