#pragma once

#include "engine/core/Component.h"

namespace lw {

// The Retry, Home and Next buttons of the end screens (game over and level won); each hands
// the transition to the level manager.
class DeathUIController : public Component {
public:
    void OnClickRetry();
    void OnClickHome();
    void OnClickNext();
};

}  // namespace lw
