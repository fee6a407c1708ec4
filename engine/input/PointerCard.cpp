#include "engine/input/PointerCard.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"

LW_REGISTER_AS(lw::PointerCard, PointerCard) {}

namespace lw {

void PointerCard::onEnable() { world().input().holdCursorFree(); }

void PointerCard::onDisable() { world().input().letGoOfCursor(); }

}  // namespace lw
