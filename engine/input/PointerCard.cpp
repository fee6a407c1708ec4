/*
 * Keeps the cursor free while the component is enabled, pairing each hold with a release when it
 * is disabled.
 */
#include "engine/input/PointerCard.h"

#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

LW_REGISTER_AS(lw::PointerCard, PointerCard) {}

namespace lw {

void PointerCard::onEnable() { Input::of(world()).holdCursorFree(); }

void PointerCard::onDisable() { Input::of(world()).letGoOfCursor(); }

}  // namespace lw
