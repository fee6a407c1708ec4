/*
 * Turns a camera's transform and lens settings into matrices for drawing, and into conversions
 * between the world, the viewport and the screen. The view matrix includes viewKick, while the
 * conversions use the transform's rotation alone. Enabled cameras join the render scene, which is
 * where the main camera is looked up first.
 */
#include "engine/render/Camera.h"

#include "engine/core/DetMath.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"

namespace lw {

Camera* Camera::main(World& world) {
    if (const RenderScene* s = RenderScene::of(world)) return pickMain(s->cameras().items());
    return pickMain(world.findAll<Camera>());  // a world without services
}

void Camera::onEnable() {
    Viewpoint::onEnable();
    RenderScene::join(this);
}

void Camera::onDisable() {
    // Undoes onEnable in reverse order, leaving the scene before the base class shuts down.
    RenderScene::leave(this);
    Viewpoint::onDisable();
}

float Camera::aspect() const {
    Vec2 s = Screen::size(world());
    // A window with no height gets 16:9 instead of a division by zero.
    return s.y > 0.f ? s.x / s.y : 16.f / 9.f;
}

Mat4 Camera::viewMatrix() const {
    // Our world is left-handed (z forward); GL's eye space looks down -z. Undo the camera's
    // pose, then mirror z.
    Mat4 flip = Mat4::scale({1.f, 1.f, -1.f});
    // A point 5 units ahead has z = 5 in the camera's frame and z = -5 after the flip.
    return flip * Mat4::rigidInverse(transform().position(), drawnRotation());
}

Quat Camera::drawnRotation() const { return transform().rotation() * viewKick; }

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    // Keeps the near plane above zero and the far plane beyond it, since a perspective matrix
    // divides by their difference.
    float n = nearClip > 1e-4f ? nearClip : 1e-4f;
    float f = farClip > n + 1e-3f ? farClip : n + 1e-3f;
    return Mat4::perspective(fieldOfView, aspectRatio, n, f);
}

Mat4 Camera::viewModelProjectionMatrix(float aspectRatio) const {
    return Mat4::perspective(viewModelFieldOfView, aspectRatio, kViewModelNear, kViewModelFar);
}

Ray Camera::viewportPointToRay(Vec2 v) const {
    // t is half the view's height at distance 1. At 60 degrees it is about 0.577, so the top edge
    // (v.y = 1) gives local y = 0.577.
    float t = DetMath::tan(fieldOfView * 0.5f * Quat::kDegToRad);
    float a = aspect();
    // In the camera's own (left-handed) frame: x right, y up, z forward.
    Vec3 local{(v.x * 2.f - 1.f) * t * a, (v.y * 2.f - 1.f) * t, 1.f};
    Quat q = transform().rotation();
    Vec3 dir = (q * local).normalized();
    // Starts the ray on the near plane. Dividing by the cosine of the angle to the forward axis
    // lengthens the step for slanted rays, so every origin has the same depth, nearClip.
    Vec3 origin = transform().position() + dir * (nearClip / Vec3::dot(dir, q * Vec3::forward()));
    return {origin, dir};
}

Ray Camera::screenPointToRay(Vec2 s) const {
    Vec2 size = Screen::size(world());
    return viewportPointToRay({s.x / size.x, s.y / size.y});
}

Vec3 Camera::worldToViewportPoint(Vec3 p) const {
    Vec3 local = transform().rotation().inverse() * (p - transform().position());
    float t = DetMath::tan(fieldOfView * 0.5f * Quat::kDegToRad);
    float a = aspect();
    // A point level with the eye has no projection; it is reported at the centre rather than
    // divided by almost zero. Behind the camera the negative z mirrors x and y, so callers must
    // check z before using them.
    if (std::fabs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
    return {local.x / (local.z * t * a) * 0.5f + 0.5f, local.y / (local.z * t) * 0.5f + 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 p) const {
    Vec3 v = worldToViewportPoint(p);
    Vec2 size = Screen::size(world());
    return {v.x * size.x, v.y * size.y, v.z};
}

}  // namespace lw

// viewKick is not registered here, as it is set by code.
LW_REGISTER_AS(lw::Camera, Camera) {
    t.field("fieldOfView", &lw::Camera::fieldOfView);
    t.field("nearClip", &lw::Camera::nearClip);
    t.field("farClip", &lw::Camera::farClip);
    t.field("clearColor", &lw::Camera::clearColor);
    t.field("sky", &lw::Camera::sky);
    t.field("viewModelFieldOfView", &lw::Camera::viewModelFieldOfView);
}
