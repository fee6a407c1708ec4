#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

namespace lw {

class Camera;
class SceneObject;

// What a player reads of a fight without looking at the HUD: a mark at the centre of the view
// when a bullet of theirs hits a zombie, a small kick of the view when they are hurt, and an arc
// at the screen's edge toward where the blow came from, kept pointing there as the player turns.
// The kick is the picture's alone (the camera's view kick): the aim, the bullets' way and the
// look-at check keep to the player's own view. Timed on game time, so a pause holds it.
class HitFeedback : public Component {
public:
    static inline Ref<HitFeedback> Instance;

    Ref<SceneObject> hitMarker;        // shown at the centre for hitMarkerSeconds after a hit
    float hitMarkerSeconds = 0.12f;
    Ref<SceneObject> damageIndicator;  // turned about its pivot (the screen centre) toward the blow
    float damageIndicatorSeconds = 0.9f;
    float kickDegrees = 2.f;           // the view's kick upward, easing back to nothing
    float kickSeconds = 0.2f;

    // A bullet hit a living zombie.
    void EnemyHit();
    // The player was hurt (and lives), by a blow from `from` when that is known.
    void PlayerHurt(std::optional<Vec3> from);

    // Degrees of the blow about the view, clockwise from straight ahead (90 right, 180 behind,
    // -90 left); none when no arc is shown.
    std::optional<float> damageDegrees() const;
    // The view's kick now, in degrees (0 when at rest).
    float kickNow() const;

    void onCreate() override;
    void onUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void aimIndicator();
    void applyKick();

    float markerLeft_ = 0.f;
    float indicatorLeft_ = 0.f;
    float kickLeft_ = 0.f;
    std::optional<Vec3> blowFrom_;
    std::optional<float> degrees_;
    Ref<Camera> kicked_;
};

}  // namespace lw
