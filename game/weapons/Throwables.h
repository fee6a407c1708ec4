#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EnumTraits.h"

namespace lw {

// A thrown grenade. Once the thrower arms it, the fuse runs down in game time (in flight,
// rolling or at rest); at zero it shows the explosion, plays its sound, pushes every body in
// the blast and hits every zombie collider in it for a fixed 100, and removes itself. An
// unthrown grenade never goes off.
class Throwables : public Component {
  public:
    enum class ThrowableType : int32_t { Grenade = 0 };

    // Tuned in the template.
    float delay = 3.f;  // fuse, seconds of game time
    float damageRadius = 20.f;
    float explosionForce = 1200.f;

    bool hasBeenThrown = false;
    ThrowableType throwableType = ThrowableType::Grenade;

    void onStart() override;
    void onUpdate() override;

    float countdownLeft() const { return countdown; }
    bool exploded() const { return hasExploded; }

  private:
    void Explode();
    void GetThrowableEffect();
    void GrenadeEffect();

    float countdown = 0.f;
    bool hasExploded = false;
};

}  // namespace lw

LW_ENUM_NAMES(lw::Throwables::ThrowableType, {lw::Throwables::ThrowableType::Grenade, "Grenade"});
