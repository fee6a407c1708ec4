/*
 * Registers Text and pairs each field name with its member; alignment is an enum, whose value
 * names are listed in Text.h.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeBuilder.h"

LW_REGISTER_AS(lw::Text, Text) {
    t.field("text", &lw::Text::text);
    t.field("color", &lw::Text::color);
    t.field("fontSize", &lw::Text::fontSize);
    t.field("alignment", &lw::Text::alignment);
    t.field("bold", &lw::Text::bold);
    t.field("raycastTarget", &lw::Text::raycastTarget);
    t.field("shadow", &lw::Text::shadow);
    t.field("shadowColor", &lw::Text::shadowColor);
}
