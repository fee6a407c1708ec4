#pragma once

#include "engine/core/Color.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/core/Viewpoint.h"
#include "engine/render/Mat4.h"
#include "engine/render/Ray.h"

namespace lw {

class World;

// A perspective view from the object's transform, looking along its forward axis.
// Screen points are in pixels from the bottom-left corner; viewport points in 0..1.
class Camera : public Viewpoint {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 500.f;
    Color clearColor{0.52f, 0.62f, 0.72f, 1.f};
    // Draws a sky over the clear colour: clearColor at the horizon, deepening towards the
    // zenith, with a glow around the sun. Off: the plain clear colour.
    bool sky = true;
    // Vertical degrees for the view model (objects on the "ViewModel" layer: the gun in
    // hand), drawn after the world from the same eye; a narrower view than the world's keeps
    // a held gun from stretching at the edges.
    float viewModelFieldOfView = 60.f;
    // A turn of the picture alone, on top of the object's pose (a kick of the view when the
    // player is hurt): what is drawn turns with it, while the object's transform and the rays
    // from the screen (where bullets go, what the look-at check sees) do not, so a kick never
    // moves the aim. Set by code, not content; none by default.
    Quat viewKick{};
    // The object's rotation with the view's kick on top: what the picture is drawn from.
    Quat drawnRotation() const;

    // The first active camera tagged "MainCamera", else the first active camera; null if none.
    static Camera* main(World& world);

    Ray viewportPointToRay(Vec2 viewport) const;
    Ray screenPointToRay(Vec2 screen) const;
    // x, y in pixels; z the distance in front of the camera (negative: behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 worldToViewportPoint(Vec3 world) const;

    float aspect() const;
    // World to the GL view space (right-handed, looking down -z) and the projection.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // The view model's: its own field of view, a near plane a centimetre from the eye.
    Mat4 viewModelProjectionMatrix(float aspect) const;
    static constexpr float kViewModelNear = 0.01f;
    static constexpr float kViewModelFar = 50.f;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace lw
