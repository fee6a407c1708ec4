/*
 * Copies the level's figures into the Text on its own object whenever it is enabled, and does
 * nothing if either is missing.
 */
#include "game/flow/WinFigures.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelFigures.h"

LW_REGISTER_AS(lw::WinFigures, WinFigures) {}

namespace lw {

void WinFigures::onEnable() {
    const LevelFigures* figures = LevelFigures::of(world());
    Text* label = getComponent<Text>();
    if (!figures || !label) return;
    label->text = figures->text();
    world().log().info("[WinFigures] " + label->text);
}

}  // namespace lw
