#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EnumTraits.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Vec3.h"

namespace lw {

class Animator;
class FieldkitInputs;
class SceneObject;
class Template;
class Transform;

// The gun on a weapon slot. Only the slot in hand is active, so only that gun reads the
// trigger: the mouse and keys on a desktop, the on-screen fire button's hold flag on a phone.
// A shot takes a round from the magazine, plays the muzzle flash, the recoil and the model's
// shot, and launches a physical bullet from the muzzle toward the point under the screen
// centre, with spread; a delayed ResetShot re-arms the gun. Bursts fire their further shots
// as delayed calls of FireWeapon. The same gun reloads from its reserve and aims down sights.
// The four models are this one component with different content values.
class Weapon : public Component {
  public:
    enum class WeaponModel : int32_t { AK47 = 0, MP5 = 1, M416 = 2, SHOTGUN = 3 };
    enum class ShootingMode : int32_t { Single, Burst, Auto };

    int weaponDamage = 0;
    // Shooting
    bool isShooting = false;  // the desktop trigger, rewritten every frame
    bool readyToShoot = false;
    float shootingDelay = 2.f;
    // Burst
    int bulletsPerBurst = 3;
    int burstBulletsLeft = 0;
    // Spread
    float spreadIntensity = 0.f;
    float hipSpreadIntensity = 0.f;
    float adsSpreadIntensity = 0.f;
    // Bullet
    const Template* bulletPrefab = nullptr;
    Ref<SceneObject> bulletSpawn;  // the muzzle point
    float bulletVelocity = 30.f;   // impulse size; the bullet's speed is this over its mass
    float bulletPrefabLifeTime = 3.f;
    Ref<SceneObject> muzzleEffect;
    // Loading
    float reloadTime = 0.f;
    int magazineSize = 0;
    int bulletsLeft = 0;
    int totalAmmo = 0;  // the reserve outside the magazine
    bool isADS = false;
    bool isReloading = false;
    // Scene data kept for the content; nothing reads them.
    Vec3 spawnPosition{};
    Vec3 spawnRotation{};
    WeaponModel thisWeaponModel = WeaponModel::AK47;
    ShootingMode currentShootingMode = ShootingMode::Single;
    // Input Reference: unset means desktop controls.
    Ref<FieldkitInputs> input;

    void onCreate() override;
    void onUpdate() override;

    // Button entry points of the fire button (hold flag) and of a plain shoot button.
    void MobileShootDown() { mobileShootHold = true; }
    void MobileShootUp() { mobileShootHold = false; }
    void Shoot();
    // Toward the point under the screen centre from the muzzle, plus the spread on the world
    // X and Y axes; not normalised, so the spread's angle shrinks with the aimed distance.
    Vec3 CalculateDirectionAndSpread();

    // Reload and aiming.
    void Reload();
    void MobileReload();
    void enterADS();
    void exitADS();
    void MobileADSDown() { enterADS(); }
    void MobileADSUp() { exitADS(); }
    void MobileToggleADS();

    // The operations that run as delayed calls by name; registered so they can be.
    void FireWeapon();
    void ResetShot();
    void ReloadCompleted();

    bool isMobileShootHeld() const { return mobileShootHold; }
    bool mobileADSToggleValue() const { return mobileADSToggle; }
    bool isResetPending() const { return !allowReset; }

  private:
    bool mobileMode() const;
    void updateDesktop();
    void updateMobile();
    void playEmptySound();
    void setTrigger(const char* name);
    Transform& muzzle() const;
    Routine DestroyBulletAfterTime(Ref<SceneObject> bullet, float delay);

    bool allowReset = true;
    bool mobileADSToggle = false;
    bool mobileShootHold = false;
    Ref<Animator> animator;
};

}  // namespace lw

LW_ENUM_NAMES(lw::Weapon::WeaponModel, {lw::Weapon::WeaponModel::AK47, "AK47"},
              {lw::Weapon::WeaponModel::MP5, "MP5"}, {lw::Weapon::WeaponModel::M416, "M416"},
              {lw::Weapon::WeaponModel::SHOTGUN, "SHOTGUN"});
LW_ENUM_NAMES(lw::Weapon::ShootingMode, {lw::Weapon::ShootingMode::Single, "Single"},
              {lw::Weapon::ShootingMode::Burst, "Burst"}, {lw::Weapon::ShootingMode::Auto, "Auto"});
