#pragma once

#include <cstdint>

#include "engine/core/EnumTraits.h"

namespace lw {

// What a pickup gives: rounds for the gun in hand, grenades for the stock, or health.
enum class PickupType : int32_t { Ammo = 0, Grenade = 1, Health = 2 };

}  // namespace lw

LW_ENUM_NAMES(lw::PickupType, {lw::PickupType::Ammo, "Ammo"}, {lw::PickupType::Grenade, "Grenade"},
              {lw::PickupType::Health, "Health"});
