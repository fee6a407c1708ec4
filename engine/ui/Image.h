#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace lw {

// A picture: a sprite by name (none: a plain rectangle) tinted by a colour, alpha included.
class Image : public Component {
public:
    std::string sprite;
    Color color = Color::white();
};

}  // namespace lw
