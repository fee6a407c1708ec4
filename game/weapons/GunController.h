#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace lw {

class Animator;
class AudioClip;
class AudioSource;
class Camera;
class ParticleSystem;
class SceneObject;
class Template;

// A stand-alone instant-hit gun, for scenes without the weapon slots (the practice range).
// While the primary button is held it fires at a fixed rate along the camera's centre ray,
// takes health off a TargetHealth it hits, leaves a hit effect for a second and plays its
// shot; R or the reload button fills the magazine from a supply that never runs out.
class GunController : public Component {
  public:
    // References
    Ref<Camera> playerCamera;
    Ref<Animator> animator;           // optional: triggers "Shoot" and "Reload"
    Ref<SceneObject> shootPoint;      // kept for the content; the shot starts at the camera
    Ref<ParticleSystem> muzzleFlash;  // optional
    const Template* hitEffectPrefab = nullptr;
    // Gun Settings
    int maxAmmo = 30;
    float fireRate = 0.1f;  // seconds between shots
    float reloadTime = 1.5f;
    float range = 100.f;
    float damage = 20.f;
    // Audio
    Ref<AudioSource> audioSource;
    const AudioClip* shootClip = nullptr;
    const AudioClip* reloadClip = nullptr;

    void onStart() override;
    void onUpdate() override;

    // On-screen buttons: these do not look at the UI or the mouse.
    void MobileShootButton();
    void MobileReloadButton();

    int ammo() const { return currentAmmo; }
    bool reloading() const { return isReloading; }

  private:
    bool CanShoot() const;
    void Shoot();
    Routine Reload();
    bool ready() const;

    int currentAmmo = 0;
    bool isReloading = false;
    float nextFireTime = 0.f;  // game time from which the next shot is allowed
};

}  // namespace lw
