/*
 * Runs a gun whose shots are decided by a ray at the moment of firing, with no bullet object. The
 * frame update and the on-screen buttons lead to the same shot and the same reload routine, and
 * share three pieces of state: the rounds left, the time of the next allowed shot and the reload
 * flag. The shot itself checks none of these, so each caller must do so first.
 */
#include "game/weapons/GunController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldChecks.h"
#include "engine/core/Template.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/weapons/TargetHealth.h"

namespace lw {

namespace {
constexpr int kPrimary = static_cast<int>(MouseButton::Left);
// A hit effect stays this long whatever its own length.
constexpr float kHitEffectSeconds = 1.f;
}  // namespace

// The loaded count is not a registered field: the content sets the magazine size and the gun
// starts full.
void GunController::onStart() { currentAmmo = maxAmmo; }

void GunController::onUpdate() {
    // Input during a reload is ignored, not queued, though a button still held afterwards fires
    // again.
    if (isReloading) return;
    if (Input::of(world()).getKeyDown(KeyCode::R)) {
        // A full magazine is reloaded too: the key always takes the reload's time.
        startRoutine(Reload());
        return;
    }
    if (CanShoot()) {
        Shoot();
        world().log().info("GunController Update jalan");
    }
}

// Cooldown and ammunition only; the reload flag is left to the callers, which test it before
// asking.
bool GunController::ready() const {
    return static_cast<float>(world().time().time()) >= nextFireTime && currentAmmo > 0;
}

bool GunController::CanShoot() const {
    const Input& in = Input::of(world());
    // A finger that is on a button is pressing the button, not the trigger.
    if (in.touchCount() > 0)
        if (const UiSystem* ui = world().service<UiSystem>();
            ui && ui->isPointerOverUI(in.touches().front().fingerId))
            return false;
    if (!in.getMouseButton(kPrimary)) return false;
    return ready();
}

void GunController::MobileShootButton() {
    if (!isReloading && ready()) Shoot();
}

void GunController::MobileReloadButton() {
    if (!isReloading) startRoutine(Reload());
}

void GunController::Shoot() {
    currentAmmo -= 1;
    // Counted from this shot's own time: a shot at 2.0 s with a rate of 0.1 allows the next from
    // 2.1 s. A late frame is not made up for, and one update fires at most once.
    nextFireTime = static_cast<float>(world().time().time()) + fireRate;
    if (Animator* a = animator.get()) a->setTrigger("Shoot");
    if (ParticleSystem* flash = muzzleFlash.get()) flash->play();

    // Without a camera there is no aim: the round, the flash and the sound still go.
    Camera* cam = playerCamera.get();
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    RaycastHit hit;
    if (cam && physics) {
        const Ray ray = cam->viewportPointToRay({0.5f, 0.5f});
        // The range is measured from the camera, not from the muzzle.
        if (physics->raycast(ray.origin, ray.direction, hit, range)) {
            // The health component must sit on the same object as the collider that was hit;
            // parents are not searched.
            if (TargetHealth* target = hit.collider->object().getComponent<TargetHealth>())
                target->TakeDamage(damage);
            // Any surface that is hit gets the effect, not just a target.
            if (hitEffectPrefab)
                if (SceneObject* fx = world().instantiate(*hitEffectPrefab, hit.point,
                                                          Quat::lookRotation(hit.normal)))
                    world().destroy(fx, kHitEffectSeconds);
        }
    }

    if (AudioSource* source = audioSource.get(); source && shootClip)
        source->playOneShot(shootClip);
}

Routine GunController::Reload() {
    // Set before the wait, so for the whole reload time no shot is fired and no second reload is
    // started.
    isReloading = true;
    if (Animator* a = animator.get()) a->setTrigger("Reload");
    world().log().info("GunController Update reload");
    if (AudioSource* source = audioSource.get(); source && reloadClip)
        source->playOneShot(reloadClip);
    co_await WaitSeconds{reloadTime};
    // No reserve: every reload fills the magazine.
    currentAmmo = maxAmmo;
    // Cleared after the refill, so the gun opens up again with its rounds already in place.
    isReloading = false;
}

}  // namespace lw

LW_REGISTER_AS(lw::GunController, GunController) {
    using C = lw::GunController;
    t.field("playerCamera", &C::playerCamera);
    t.field("animator", &C::animator);
    t.field("shootPoint", &C::shootPoint);
    t.field("muzzleFlash", &C::muzzleFlash);
    t.field("hitEffectPrefab", &C::hitEffectPrefab);
    t.field("maxAmmo", &C::maxAmmo);
    // A rate of 0 leaves no cooldown, which gives one shot per frame while the button is held.
    t.field("fireRate", &C::fireRate, lw::checks::notNegative);
    t.field("reloadTime", &C::reloadTime, lw::checks::notNegative);
    t.field("range", &C::range, lw::checks::notNegative);
    t.field("damage", &C::damage);
    t.field("audioSource", &C::audioSource);
    t.field("shootClip", &C::shootClip);
    t.field("reloadClip", &C::reloadClip);
    t.op("MobileShootButton", &C::MobileShootButton);
    t.op("MobileReloadButton", &C::MobileReloadButton);
}
