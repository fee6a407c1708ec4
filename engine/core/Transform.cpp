/*
 * Converts between local and world space by recursing up the owner's parents. Only local values
 * are stored, so world values are worked out on each call and a moved parent carries its children
 * along.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace lw {

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotate, then translate: with scale 2, no rotation and position x = 3, local x =
    // 1 becomes 5.
    Vec3 p = Vec3::scale(local, localScale_);
    p = localRotation_ * p + localPosition_;
    const Transform* t = parent();
    return t ? t->transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* t = parent();
    // Undoes the parents first, then this transform's steps in reverse: (5 - 3) / 2 = 1. An axis
    // with scale 0 gives 0.
    Vec3 p = t ? t->inverseTransformPoint(world) : world;
    p = localRotation_.inverse() * (p - localPosition_);
    auto inv = [](float s) { return s != 0.f ? 1.f / s : 0.f; };
    return {p.x * inv(localScale_.x), p.y * inv(localScale_.y), p.z * inv(localScale_.z)};
}

Vec3 Transform::position() const {
    const Transform* t = parent();
    return t ? t->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 p) {
    const Transform* t = parent();
    localPosition_ = t ? t->inverseTransformPoint(p) : p;
}

Quat Transform::rotation() const {
    const Transform* t = parent();
    return t ? (t->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quat q) {
    const Transform* t = parent();
    localRotation_ = (t ? t->rotation().inverse() * q : q).normalized();
}

Vec3 Transform::lossyScale() const {
    const Transform* t = parent();
    return t ? Vec3::scale(t->lossyScale(), localScale_) : localScale_;
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, worldUp));
}

}  // namespace lw
