#include "game/hud/HitFeedback.h"

#include <algorithm>

#include "engine/core/DetMath.h"
#include "engine/core/Quat.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

LW_REGISTER_AS(lw::HitFeedback, HitFeedback) {
    using C = lw::HitFeedback;
    t.field("hitMarker", &C::hitMarker);
    t.field("hitMarkerSeconds", &C::hitMarkerSeconds);
    t.field("damageIndicator", &C::damageIndicator);
    t.field("damageIndicatorSeconds", &C::damageIndicatorSeconds);
    t.field("kickDegrees", &C::kickDegrees);
    t.field("kickSeconds", &C::kickSeconds);
    t.op("EnemyHit", &C::EnemyHit);
}

namespace lw {

namespace {

void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* s = o.get(); s && s->activeSelf() != on) s->setActive(on);
}

}  // namespace

void HitFeedback::onCreate() {
    if (!Instance) Instance = this;
    show(hitMarker, false);
    show(damageIndicator, false);
}

void HitFeedback::onDestroy() {
    onDisable();
    if (Instance.get() == this) Instance = nullptr;
}

void HitFeedback::onDisable() {
    // Hidden with the HUD (a death, the match's end): nothing stays kicked or shown.
    markerLeft_ = indicatorLeft_ = kickLeft_ = 0.f;
    blowFrom_.reset();
    degrees_.reset();
    applyKick();
    show(hitMarker, false);
    show(damageIndicator, false);
}

void HitFeedback::EnemyHit() {
    markerLeft_ = std::max(hitMarkerSeconds, 0.f);
    show(hitMarker, markerLeft_ > 0.f);
}

void HitFeedback::PlayerHurt(std::optional<Vec3> from) {
    kickLeft_ = std::max(kickSeconds, 0.f);
    applyKick();
    if (!from) return;
    blowFrom_ = from;
    indicatorLeft_ = std::max(damageIndicatorSeconds, 0.f);
    aimIndicator();
}

std::optional<float> HitFeedback::damageDegrees() const { return degrees_; }

float HitFeedback::kickNow() const {
    if (kickLeft_ <= 0.f || kickSeconds <= 0.f) return 0.f;
    const float f = std::clamp(kickLeft_ / kickSeconds, 0.f, 1.f);
    return kickDegrees * f * f;
}

void HitFeedback::aimIndicator() {
    degrees_.reset();
    SceneObject* indicator = damageIndicator.get();
    Camera* cam = Camera::main(world());
    if (indicatorLeft_ <= 0.f || !blowFrom_ || !cam) {
        show(damageIndicator, false);
        return;
    }
    // Where the blow came from in the view's own axes, flat: only the turn about the player
    // matters at the edge of the screen.
    const Vec3 rel = cam->transform().rotation().inverse() * (*blowFrom_ - cam->transform().position());
    if (rel.x * rel.x + rel.z * rel.z < 1e-8f) {
        show(damageIndicator, false);
        return;
    }
    degrees_ = DetMath::atan2(rel.x, rel.z) / Quat::kDegToRad;
    if (!indicator) return;
    show(damageIndicator, true);
    // The arc is drawn straight up from the centre for a blow from ahead; the screen's turns
    // go counter-clockwise, a blow from the right is a clockwise turn.
    indicator->transform().setLocalRotation(Quat::angleAxis(-*degrees_, Vec3::forward()));
    const float fade = damageIndicatorSeconds > 0.f ? std::clamp(indicatorLeft_ / damageIndicatorSeconds, 0.f, 1.f) : 0.f;
    for (Image* img : indicator->getComponentsInChildren<Image>()) img->color.a = std::min(1.f, fade * 1.5f);
}

void HitFeedback::applyKick() {
    Camera* cam = Camera::main(world());
    if (Camera* old = kicked_.get(); old && old != cam) old->viewKick = Quat{};
    kicked_ = cam;
    // Up, as a blow snaps the head back; back to rest exactly when it ends.
    if (cam) cam->viewKick = kickNow() > 0.f ? Quat::angleAxis(-kickNow(), Vec3::right()) : Quat{};
}

void HitFeedback::onUpdate() {
    const float dt = world().time().deltaTime();
    if (markerLeft_ > 0.f) {
        markerLeft_ -= dt;
        if (markerLeft_ <= 0.f) show(hitMarker, false);
    }
    if (kickLeft_ > 0.f) {
        kickLeft_ = std::max(kickLeft_ - dt, 0.f);
        applyKick();
    }
    if (indicatorLeft_ > 0.f) {
        indicatorLeft_ = std::max(indicatorLeft_ - dt, 0.f);
        if (indicatorLeft_ <= 0.f) blowFrom_.reset();
        aimIndicator();
    }
}

}  // namespace lw
