#pragma once

#include "app/bot/BotIntent.h"
#include "app/bot/Percept.h"

namespace lw {

// Carries the bot's intent out on a device, as a player's hands would, once a frame before
// the frame takes its input.
class BotDriver {
public:
    virtual ~BotDriver() = default;
    virtual void drive(const BotIntent& intent, const Percept& seen) = 0;
};

}  // namespace lw
