/*
 * Turns a skill's name into its settings by exact, case-sensitive match; other names, "Good"
 * included, give nothing.
 */
#include "app/bot/BotSkill.h"

namespace lw {

std::optional<BotSkill> BotSkill::named(const std::string& name) {
    if (name == "poor") return BotSkill{"poor", 6.f, 0.8f, 120.f};
    if (name == "default") return BotSkill{"default", 2.5f, 0.4f, 220.f};
    if (name == "good") return BotSkill{"good", 0.8f, 0.15f, 400.f};
    return std::nullopt;
}

}  // namespace lw
