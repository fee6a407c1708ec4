#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EnumTraits.h"

namespace lw {

// The gun. For now only its two enumerations live here, because the sound manager and the
// HUD already key their sounds and icons by the model; the gun's behaviour (firing, reload,
// aiming) is added with the weapons.
class Weapon : public Component {
public:
    enum class WeaponModel : int32_t { AK47 = 0, MP5 = 1, M416 = 2, SHOTGUN = 3 };
    enum class ShootingMode : int32_t { Single, Burst, Auto };
};

}  // namespace lw

LW_ENUM_NAMES(lw::Weapon::WeaponModel, {lw::Weapon::WeaponModel::AK47, "AK47"}, {lw::Weapon::WeaponModel::MP5, "MP5"},
              {lw::Weapon::WeaponModel::M416, "M416"}, {lw::Weapon::WeaponModel::SHOTGUN, "SHOTGUN"});
LW_ENUM_NAMES(lw::Weapon::ShootingMode, {lw::Weapon::ShootingMode::Single, "Single"},
              {lw::Weapon::ShootingMode::Burst, "Burst"}, {lw::Weapon::ShootingMode::Auto, "Auto"});
