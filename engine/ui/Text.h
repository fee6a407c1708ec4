#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace lw {

// A text label.
class Text : public Component {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 32.f;
};

}  // namespace lw
