/*
 * Registers a marker type with no fields or operations of its own.
 */
#include "game/controls/MirroredWithControls.h"

#include "engine/core/TypeBuilder.h"

LW_REGISTER_AS(lw::MirroredWithControls, MirroredWithControls) {}
