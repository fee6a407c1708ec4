#pragma once

#include "engine/core/Component.h"
#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

namespace lw {

class AudioSource;
class Camera;

// On a gun model: while "Fire2" is held the model eases to its aiming position and the
// camera's view narrows, with a sound as aiming starts; every frame the model leans a little
// into the mouse's movement and settles back when the mouse rests.
class AimScript : public Component {
  public:
    // Gun Options
    float aimSpeed = 6.5f;   // sway easing rate
    float moveSpeed = 15.f;  // position easing rate
    // Gun Positions (local)
    Vec3 defaultPosition{};
    Vec3 zoomPosition{};
    // Camera
    Ref<Camera> gunCamera;
    // Camera Options
    float fovSpeed = 15.f;
    float zoomFov = 30.f;
    float defaultFov = 60.f;
    // Audio
    Ref<AudioSource> aimSound;

    void onStart() override;
    void onUpdate() override;

  private:
    float mouseX = 0.f;
    float mouseY = 0.f;
    Quat rotationSpeed = Quat::identity();  // the sway's target this frame
    bool soundHasPlayed = false;
};

}  // namespace lw
