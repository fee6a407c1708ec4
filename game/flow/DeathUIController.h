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
    // The game-over screen's revive button. The screen is shared content, so its button
    // cannot name the level's player object; this hands the press to the player's
    // OnReviveAdButton, found on the object tagged "Player".
    void OnClickRevive();
};

}  // namespace lw
