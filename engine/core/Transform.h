/*
 * Keeps an object's pose as three local fields, with no cached world value or dirty flag to
 * maintain. World reads such as forward(), eulerAngles() and translate() are built on position()
 * and rotation(), and the world setters are used by the combined and Euler variants, so those two
 * pairs carry the parent handling for the rest.
 */
#pragma once

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace lw {

class SceneObject;

// Position, rotation and scale of a scene object, local to its parent. World values are
// worked out through the parent chain when asked for.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    // Normalising here keeps rounding drift from building up when results are fed back in, as
    // rotate() does on each call.
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::euler(e); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q) {
        setPosition(p);
        setRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    // Turns so that the forward axis points at `target`.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());
    // The delta is in world axes, so the object's own rotation does not steer it.
    void translate(Vec3 delta) { setPosition(position() + delta); }
    // Multiplying on the right turns the object about its own current axes rather than its
    // parent's.
    void rotate(Vec3 eulerDegrees) { setLocalRotation(localRotation_ * Quat::euler(eulerDegrees)); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Only rotation is applied, so position and scale do not affect a direction.
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    SceneObject& object() const { return owner_; }
    Transform* parent() const;

private:
    SceneObject& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
};

}  // namespace lw
