/*
 * Registers Image and pairs the name of each public field with its member pointer.
 */
#include "engine/ui/Image.h"

#include "engine/core/TypeBuilder.h"

LW_REGISTER_AS(lw::Image, Image) {
    t.field("sprite", &lw::Image::sprite);
    t.field("color", &lw::Image::color);
    t.field("raycastTarget", &lw::Image::raycastTarget);
    t.field("preserveAspect", &lw::Image::preserveAspect);
}
