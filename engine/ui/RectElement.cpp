/*
 * Registers RectElement and pairs each field name with its member, so anchors, pivot, offset and
 * size go by name.
 */
#include "engine/ui/RectElement.h"

#include "engine/core/TypeBuilder.h"

LW_REGISTER_AS(lw::RectElement, RectElement) {
    t.field("anchorMin", &lw::RectElement::anchorMin);
    t.field("anchorMax", &lw::RectElement::anchorMax);
    t.field("pivot", &lw::RectElement::pivot);
    t.field("anchoredPosition", &lw::RectElement::anchoredPosition);
    t.field("sizeDelta", &lw::RectElement::sizeDelta);
}
