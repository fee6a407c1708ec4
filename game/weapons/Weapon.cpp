#include "game/weapons/Weapon.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Template.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundManager.h"
#include "game/controls/FieldkitInputs.h"
#include "game/flow/LevelFigures.h"
#include "game/hud/HUDManager.h"
#include "game/weapons/Bullet.h"

namespace lw {

namespace {
constexpr int kLeft = static_cast<int>(MouseButton::Left);
constexpr int kRight = static_cast<int>(MouseButton::Right);
// Where the aim goes when the view-centre ray hits nothing.
constexpr float kMissDistance = 100.f;
}  // namespace

void Weapon::onCreate() {
    readyToShoot = true;
    burstBulletsLeft = bulletsPerBurst;
    animator = getComponent<Animator>();
    // Every gun comes to hand with a full magazine, whatever the scene wrote.
    bulletsLeft = magazineSize;
    spreadIntensity = hipSpreadIntensity;
}

bool Weapon::mobileMode() const {
    const FieldkitInputs* in = input.get();
    return in && in->useMobileControls;
}

void Weapon::onUpdate() {
    // An empty magazine reloads by itself once the trigger is let go.
    if (readyToShoot && !isShooting && !isReloading && bulletsLeft <= 0) Reload();
    if (mobileMode())
        updateMobile();
    else
        updateDesktop();
}

void Weapon::updateDesktop() {
    Input& in = Input::of(world());
    // Aiming lasts while the right button is held; a click inside one frame enters and leaves.
    if (in.getMouseButtonDown(kRight)) enterADS();
    if (in.getMouseButtonUp(kRight)) exitADS();
    // isShooting still holds last frame's trigger here: in Auto the click repeats while held.
    if (bulletsLeft == 0 && isShooting) playEmptySound();
    switch (currentShootingMode) {
        case ShootingMode::Single:
        case ShootingMode::Burst:
            isShooting = in.getMouseButtonDown(kLeft);
            break;
        case ShootingMode::Auto:
            isShooting = in.getMouseButton(kLeft);
            break;
    }
    if (in.getKeyDown(KeyCode::R) && bulletsLeft < magazineSize && !isReloading) Reload();
    if (readyToShoot && isShooting && bulletsLeft > 0) {
        burstBulletsLeft = bulletsPerBurst;
        FireWeapon();
    }
}

void Weapon::updateMobile() {
    if (!mobileShootHold) return;
    // A press that finds the gun cooling down stays pending while the button is held; one
    // that finds it reloading is used up by the refused shot, except in Auto.
    if (readyToShoot && bulletsLeft > 0) {
        burstBulletsLeft = bulletsPerBurst;
        FireWeapon();
        if (currentShootingMode != ShootingMode::Auto) {
            mobileShootHold = false;  // one shot or one burst per press
            return;
        }
    }
    if (bulletsLeft == 0 && !isReloading) {
        playEmptySound();
        mobileShootHold = false;  // after the reload the player presses again
    }
}

void Weapon::Shoot() {
    if (!readyToShoot || bulletsLeft <= 0 || isReloading) return;
    burstBulletsLeft = bulletsPerBurst;
    FireWeapon();
}

void Weapon::playEmptySound() {
    SoundManager* sm = SoundManager::Instance.get();
    if (AudioSource* click = sm ? sm->EmptyMagazine.get() : nullptr) click->play();
}

void Weapon::setTrigger(const char* name) {
    if (Animator* a = animator.get()) a->setTrigger(name);
}

Transform& Weapon::muzzle() const {
    SceneObject* spawn = bulletSpawn.get();
    return spawn ? spawn->transform() : transform();
}

void Weapon::FireWeapon() {
    // A burst follow-up that falls due after a reload began is dropped, and the burst ends.
    if (isReloading) return;
    bulletsLeft -= 1;
    if (LevelFigures* figures = LevelFigures::of(world())) figures->noteShot();
    if (HUDManager* hud = HUDManager::Instance.get()) hud->UpdateHUD();
    world().log().info(format("[{0}] Tembak! Sisa Magazine: {1}, Total: {2}", thisWeaponModel,
                              bulletsLeft, totalAmmo));
    // The flash plays with the systems under it (its glow), as a particle system plays its
    // children.
    if (SceneObject* fx = muzzleEffect.get())
        for (ParticleSystem* ps : fx->getComponentsInChildren<ParticleSystem>(true)) ps->play();
    setTrigger(isADS ? "RECOIL_ADS" : "RECOIL");
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlayShootingSound(thisWeaponModel);
    readyToShoot = false;

    // Vec3::normalized already gives the zero vector for lengths of 0.00001 or less.
    const Vec3 d = CalculateDirectionAndSpread().normalized();
    const Template* prefab = bulletPrefab;
    SceneObject* spawn = bulletSpawn.get();
    if (prefab && spawn) {
        const Transform& at = spawn->transform();
        if (SceneObject* bullet = world().instantiate(*prefab, at.position(), at.rotation())) {
            if (Bullet* b = bullet->getComponent<Bullet>()) b->bulletDamage = weaponDamage;
            if (d != Vec3::zero()) bullet->transform().setRotation(Quat::lookRotation(d));
            if (Rigidbody* rb = bullet->getComponent<Rigidbody>())
                rb->addForce(d * bulletVelocity, ForceMode::Impulse);
            startRoutine(DestroyBulletAfterTime(bullet, bulletPrefabLifeTime));
        }
    }

    if (allowReset) {
        invoke("ResetShot", shootingDelay);
        allowReset = false;
    }
    if (currentShootingMode == ShootingMode::Burst && burstBulletsLeft >= 2 && bulletsLeft > 0) {
        burstBulletsLeft -= 1;
        invoke("FireWeapon", shootingDelay);
    }
}

void Weapon::ResetShot() {
    readyToShoot = true;
    allowReset = true;
}

Vec3 Weapon::CalculateDirectionAndSpread() {
    const Vec3 from = muzzle().position();
    Vec3 target = from + muzzle().forward() * kMissDistance;
    if (Camera* cam = Camera::main(world())) {
        const Ray ray = cam->viewportPointToRay({0.5f, 0.5f});
        target = ray.getPoint(kMissDistance);
        RaycastHit hit;
        if (PhysicsWorld* physics = world().service<PhysicsWorld>();
            physics && physics->raycast(ray.origin, ray.direction, hit))
            target = hit.point;
    }
    const Vec3 direction = target - from;
    const float x = world().random().range(-spreadIntensity, spreadIntensity);
    const float y = world().random().range(-spreadIntensity, spreadIntensity);
    return direction + Vec3{x, y, 0.f};
}

Routine Weapon::DestroyBulletAfterTime(Ref<SceneObject> bullet, float delay) {
    co_await WaitSeconds{delay};
    if (SceneObject* b = bullet.get()) world().destroy(b);
}

void Weapon::Reload() {
    if (isReloading) return;
    if (totalAmmo <= 0 && bulletsLeft < magazineSize) {
        world().log().info(format("[{0}] Tidak ada ammo cadangan!", thisWeaponModel));
        return;
    }
    if (isADS) exitADS();
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlayReloadSound(thisWeaponModel);
    isReloading = true;
    invoke("ReloadCompleted", reloadTime);
    setTrigger("RELOAD");
}

void Weapon::ReloadCompleted() {
    // The reserve is read now, so ammunition picked up during the reload is loaded too.
    const int room = magazineSize - bulletsLeft;
    const int n = room < totalAmmo ? room : totalAmmo;
    bulletsLeft += n;
    totalAmmo -= n;
    world().log().info(format("[{0}] Reload selesai -> Magazine: {1}/{2}, Total: {3}",
                              thisWeaponModel, bulletsLeft, magazineSize, totalAmmo));
    isReloading = false;
    if (HUDManager* hud = HUDManager::Instance.get()) hud->UpdateHUD();
}

void Weapon::MobileReload() {
    if (bulletsLeft < magazineSize && !isReloading) Reload();
}

void Weapon::enterADS() {
    world().log().info("AK47 ADS dipanggil");  // the same words for every model
    setTrigger("enterADS");
    isADS = true;
    HUDManager::showMiddleDot(false);
    spreadIntensity = adsSpreadIntensity;
}

void Weapon::exitADS() {
    setTrigger("exitADS");
    isADS = false;
    HUDManager::showMiddleDot(true);
    spreadIntensity = hipSpreadIntensity;
}

void Weapon::MobileToggleADS() {
    // The toggle keeps its own idea of the state: a reload that left aiming does not reset it.
    const bool was = mobileADSToggle;
    mobileADSToggle = !mobileADSToggle;
    if (was)
        exitADS();
    else
        enterADS();
}

}  // namespace lw

LW_REGISTER_AS(lw::Weapon, Weapon) {
    using W = lw::Weapon;
    t.field("weaponDamage", &W::weaponDamage);
    t.field("isShooting", &W::isShooting);
    t.field("readyToShoot", &W::readyToShoot);
    t.field("shootingDelay", &W::shootingDelay);
    t.field("bulletsPerBurst", &W::bulletsPerBurst);
    t.field("burstBulletsLeft", &W::burstBulletsLeft);
    t.field("spreadIntensity", &W::spreadIntensity);
    t.field("hipSpreadIntensity", &W::hipSpreadIntensity);
    t.field("adsSpreadIntensity", &W::adsSpreadIntensity);
    t.field("bulletPrefab", &W::bulletPrefab);
    t.field("bulletSpawn", &W::bulletSpawn);
    t.field("bulletVelocity", &W::bulletVelocity);
    t.field("bulletPrefabLifeTime", &W::bulletPrefabLifeTime);
    t.field("muzzleEffect", &W::muzzleEffect);
    t.field("reloadTime", &W::reloadTime);
    t.field("magazineSize", &W::magazineSize);
    t.field("bulletsLeft", &W::bulletsLeft);
    t.field("totalAmmo", &W::totalAmmo);
    t.field("isADS", &W::isADS);
    t.field("isReloading", &W::isReloading);
    t.field("spawnPosition", &W::spawnPosition);
    t.field("spawnRotation", &W::spawnRotation);
    t.field("thisWeaponModel", &W::thisWeaponModel);
    t.field("currentShootingMode", &W::currentShootingMode);
    t.field("input", &W::input);
    t.op("MobileShootDown", &W::MobileShootDown);
    t.op("MobileShootUp", &W::MobileShootUp);
    t.op("Shoot", &W::Shoot);
    t.op("Reload", &W::Reload);
    t.op("MobileReload", &W::MobileReload);
    t.op("enterADS", &W::enterADS);
    t.op("exitADS", &W::exitADS);
    t.op("MobileADSDown", &W::MobileADSDown);
    t.op("MobileADSUp", &W::MobileADSUp);
    t.op("MobileToggleADS", &W::MobileToggleADS);
    t.op("FireWeapon", &W::FireWeapon);
    t.op("ResetShot", &W::ResetShot);
    t.op("ReloadCompleted", &W::ReloadCompleted);
}
