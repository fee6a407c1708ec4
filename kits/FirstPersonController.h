#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"
#include "kits/FirstPersonInput.h"

namespace lw {

class CharacterController;
class PlayerInput;
class SceneObject;

// Walks, runs, jumps and turns the player from the input state (a FirstPersonInput) on its
// own object, through the character controller on its own object. The body turns about world up (yaw); the
// camera target pitches about its own x axis.
class FirstPersonController : public Component {
public:
    // Player
    float moveSpeed = 4.f;          // m/s
    float sprintSpeed = 6.f;        // m/s
    float rotationSpeed = 1.f;      // degrees per look unit
    float speedChangeRate = 10.f;   // per second: how fast the speed closes on its target
    // Jump and gravity
    float jumpHeight = 1.2f;        // m
    float gravity = -15.f;          // m/s², the controller's own, not the physics setting
    float jumpTimeout = 0.1f;       // s on the ground before the next jump
    float fallTimeout = 0.15f;      // s in the air before it counts as falling
    // Camera
    float topClamp = 89.f;          // degrees of pitch, looking up
    float bottomClamp = -89.f;      // degrees of pitch, looking down
    Ref<SceneObject> cameraTarget;  // the object that pitches: the camera or its parent

    // A falling body does not speed up past this (m/s).
    static constexpr float kTerminalSpeed = 53.f;
    // Held while grounded so the capsule follows slopes and steps down instead of
    // leaving the ground at every crest.
    static constexpr float kGroundedSpeed = -2.f;
    // A gamepad stick gives a rate, not a delta: full tilt turns this many degrees a second
    // (times the rotation speed and the sensitivity).
    static constexpr float kStickDegreesPerSecond = 120.f;

    // What it is doing now, for the HUD, sounds and tests.
    float speed() const { return speed_; }                   // horizontal, m/s
    float verticalSpeed() const { return verticalSpeed_; }   // m/s, up positive
    float pitch() const { return pitch_; }                   // degrees, down positive
    bool grounded() const { return grounded_; }
    // Airborne for longer than fallTimeout (a jump's rise counts too).
    bool freeFalling() const { return freeFalling_; }
    float lookSensitivity() const { return lookSensitivity_; }

    // The player's own settings over the content's sensitivity: a share for each kind of
    // look (a mouse's or a script's deltas, a finger's, a stick's rate) and the pitch turned
    // over.
    struct LookSettings {
        float mouse = 1.f, touch = 1.f, stick = 1.f;
        bool invert = false;
    };
    void setLookSettings(const LookSettings& s) { player_ = s; }
    const LookSettings& lookSettings() const { return player_; }

    void onStart() override;
    void onEnable() override;
    void onUpdate() override;

private:
    void readSensitivity();
    void checkClamps();
    // True when the look values this frame are a stick's rate rather than a delta.
    bool lookIsRate(const FirstPersonInputState& in) const;
    void look(const FirstPersonInputState& in, float dt);
    void jumpAndGravity(const FirstPersonInputState& in, float dt);
    Vec3 horizontalStep(const FirstPersonInputState& in, float dt);
    Ref<FirstPersonInput> input_;
    Ref<CharacterController> controller_;
    Ref<PlayerInput> playerInput_;  // optional: tells a stick's rate from a mouse's delta
    bool started_ = false;
    float speed_ = 0.f;
    float verticalSpeed_ = 0.f;
    Vec3 direction_{};  // last walking direction, kept while slowing to a stop
    float pitch_ = 0.f;
    bool grounded_ = false;
    bool freeFalling_ = false;
    float jumpTimeoutDelta_ = 0.f;
    float fallTimeoutDelta_ = 0.f;
    float lookSensitivity_ = 1.f;
    LookSettings player_;
};

}  // namespace lw
