/*
 * Eases the gun model and the camera's field of view toward the aimed or the resting values each
 * frame, then turns the model toward a small rotation taken from the mouse. No progress is stored:
 * the current pose and view are the starting point, so letting go midway turns back from there. A
 * flag limits the sound to one play per press.
 */
#include "game/weapons/AimScript.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace lw {

namespace {
float ease(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.f, 1.f); }
}  // namespace

void AimScript::onStart() { Input::of(world()).setCursorVisible(false); }

void AimScript::onUpdate() {
    const float dt = world().time().deltaTime();
    Input& in = Input::of(world());
    Transform& model = transform();
    Camera* cam = gunCamera.get();
    // A range without its camera or sound still moves the gun; what is missing is skipped.
    if (in.getButton("Fire2")) {
        model.setLocalPosition(Vec3::lerp(model.localPosition(), zoomPosition, moveSpeed * dt));
        if (cam) cam->fieldOfView = ease(cam->fieldOfView, zoomFov, fovSpeed * dt);
        if (!soundHasPlayed) {
            if (AudioSource* s = aimSound.get()) s->play();
            soundHasPlayed = true;
        }
    } else {
        model.setLocalPosition(Vec3::lerp(model.localPosition(), defaultPosition, moveSpeed * dt));
        if (cam) cam->fieldOfView = ease(cam->fieldOfView, defaultFov, fovSpeed * dt);
        soundHasPlayed = false;
    }
    mouseX = in.getAxis("Mouse X");
    mouseY = in.getAxis("Mouse Y");
    // Built from this frame's axes alone, never accumulated, so a still mouse makes the target the
    // identity rotation.
    rotationSpeed = Quat::euler(-mouseY, mouseX, 0.f);
    model.setLocalRotation(Quat::slerp(model.localRotation(), rotationSpeed, aimSpeed * dt));
}

}  // namespace lw

LW_REGISTER_AS(lw::AimScript, AimScript) {
    using C = lw::AimScript;
    t.field("aimSpeed", &C::aimSpeed);
    t.field("moveSpeed", &C::moveSpeed);
    t.field("defaultPosition", &C::defaultPosition);
    t.field("zoomPosition", &C::zoomPosition);
    t.field("gunCamera", &C::gunCamera);
    t.field("fovSpeed", &C::fovSpeed);
    t.field("zoomFov", &C::zoomFov);
    t.field("defaultFov", &C::defaultFov);
    t.field("aimSound", &C::aimSound);
}
