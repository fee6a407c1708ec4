#include "kits/FirstPersonController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/DetMath.h"
#include "engine/core/CompileContext.h"
#include "engine/core/ContentError.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/FieldChecks.h"
#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"

namespace lw {

namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

constexpr const char* kSensitivitySetting = "controls.lookSensitivity";

// The look sensitivity a settings value gives: 1 when absent, none when it is not a number
// greater than 0 and at most 100.
std::optional<float> sensitivityOf(const nlohmann::json& v) {
    if (v.is_null()) return 1.f;
    if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0.0 && v.get<double>() <= 100.0)
        return v.get<float>();
    return std::nullopt;
}

// Read when the controller starts; checked when content with a controller is loaded.
void checkSensitivity(const lw::ContentFields&, lw::CompileContext& ctx) {
    nlohmann::json v = ctx.library().setting(kSensitivitySetting, nullptr);
    if (!sensitivityOf(v))
        throw lw::ContentError("settings.json", "", kSensitivitySetting,
                               "expected a number greater than 0 and at most 100, got " + v.dump());
}

// Degrees from [0, 360) to (-180, 180], so a camera authored looking slightly up reads
// as a small negative pitch rather than as 350.
float signedDegrees(float d) { return d > 180.f ? d - 360.f : d; }

}  // namespace

void FirstPersonController::onStart() {
    input_ = object().getComponent<FirstPersonInput>();
    controller_ = object().getComponent<CharacterController>();
    playerInput_ = object().getComponent<PlayerInput>();
    readSensitivity();
    checkClamps();
    if (SceneObject* target = cameraTarget.get()) {
        if (target == &object()) {
            // Pitching the body would tip the yaw axis over; the camera has to be a child.
            world().log().error("[FirstPersonController] " + object().name() +
                                ": cameraTarget is the controller's own object; the view will not pitch");
            cameraTarget = nullptr;
        } else {
            pitch_ = std::clamp(signedDegrees(target->transform().localEulerAngles().x), bottomClamp, topClamp);
            target->transform().setLocalRotation(Quat::euler(pitch_, 0.f, 0.f));
        }
    }
    started_ = true;
}

void FirstPersonController::onEnable() {
    // Back from death (or first enabled): start from rest, whatever the last frame was doing.
    speed_ = 0.f;
    verticalSpeed_ = 0.f;
    direction_ = {};
    freeFalling_ = false;
    jumpTimeoutDelta_ = jumpTimeout;
    fallTimeoutDelta_ = fallTimeout;
    if (SceneObject* target = cameraTarget.get(); target && started_) {
        // Something else (a death animation, a revive) may have turned the camera meanwhile.
        pitch_ = std::clamp(signedDegrees(target->transform().localEulerAngles().x), bottomClamp, topClamp);
    }
}

void FirstPersonController::readSensitivity() {
    lookSensitivity_ = sensitivityOf(world().content().setting(kSensitivitySetting, nullptr)).value_or(1.f);
}

void FirstPersonController::checkClamps() {
    if (bottomClamp <= topClamp) return;
    // Content checks each bound on its own; the pair is only known here.
    world().log().error(format("[FirstPersonController] {0}: bottomClamp {1} is above topClamp {2}; using them swapped",
                               object().name(), bottomClamp, topClamp));
    std::swap(bottomClamp, topClamp);
}

bool FirstPersonController::lookIsRate(const FirstPersonInputState& in) const {
    // The touch look and the drag area write deltas, whatever device is attached.
    if (in.touchControls) return false;
    // The player input knows which kind of device is in the player's hands; without one,
    // look comes from the mouse or a script, as deltas.
    PlayerInput* pi = playerInput_.get();
    return pi && pi->controlScheme() == ControlScheme::Gamepad;
}

void FirstPersonController::onUpdate() {
    FirstPersonInput* source = input_.get();
    CharacterController* cc = controller_.get();
    // A switched-off capsule would let the body walk through walls.
    if (!source || !cc || !cc->isActiveAndEnabled()) return;
    float dt = world().time().deltaTime();
    // Paused (the win screen holds time at 0): neither walk nor turn behind the screen.
    if (!(dt > 0.f)) return;

    const FirstPersonInputState in = source->firstPersonInput();
    look(in, dt);
    grounded_ = cc->isGrounded();
    jumpAndGravity(in, dt);
    // Exact for constant gravity over the frame, so a jump peaks at jumpHeight whatever
    // the frame rate.
    float dy;
    if (grounded_ && verticalSpeed_ <= 0.f) {
        dy = verticalSpeed_ * dt;
    } else {
        float after = std::max(verticalSpeed_ + gravity * dt, -kTerminalSpeed);
        dy = 0.5f * (verticalSpeed_ + after) * dt;
        verticalSpeed_ = after;
    }
    Vec3 step = horizontalStep(in, dt);
    Vec3 moved = cc->move({step.x, dy, step.z});
    // A head that meets a ceiling stops rising instead of sticking to it.
    if (dy > 0.f && verticalSpeed_ > 0.f && moved.y < dy * 0.5f) verticalSpeed_ = 0.f;
    grounded_ = cc->isGrounded();
    if (grounded_) freeFalling_ = false;
}

void FirstPersonController::look(const FirstPersonInputState& in, float dt) {
    Vec2 l = in.look;
    if (!finite(l) || l.sqrLength() <= 0.f) return;
    float scale = rotationSpeed * lookSensitivity_;
    const bool rate = lookIsRate(in);
    if (rate) scale *= dt * kStickDegreesPerSecond;
    scale *= in.touchControls ? player_.touch : rate ? player_.stick : player_.mouse;
    float yaw = l.x * scale;
    if (yaw != 0.f) transform().setRotation(Quat::angleAxis(yaw, Vec3::up()) * transform().rotation());
    float pitch = std::clamp(pitch_ + (player_.invert ? -l.y : l.y) * scale, bottomClamp, topClamp);
    if (pitch != pitch_) {
        pitch_ = pitch;
        if (SceneObject* target = cameraTarget.get()) target->transform().setLocalRotation(Quat::euler(pitch_, 0.f, 0.f));
    }
}

void FirstPersonController::jumpAndGravity(const FirstPersonInputState& in, float dt) {
    if (grounded_) {
        fallTimeoutDelta_ = fallTimeout;
        freeFalling_ = false;
        if (verticalSpeed_ <= 0.f) verticalSpeed_ = kGroundedSpeed;
        if (jumpTimeoutDelta_ > 0.f) jumpTimeoutDelta_ -= dt;
        // A hair of slack so sixty frames of 1/60 s add up to a second.
        if (in.jump && jumpTimeoutDelta_ <= 1e-5f) verticalSpeed_ = std::sqrt(2.f * jumpHeight * std::fabs(gravity));
    } else {
        jumpTimeoutDelta_ = jumpTimeout;
        if (fallTimeoutDelta_ > 0.f) fallTimeoutDelta_ -= dt;
        else freeFalling_ = true;
        // A press in the air is not kept for the landing.
        if (in.jump) input_->dropJump();
    }
}

Vec3 FirstPersonController::horizontalStep(const FirstPersonInputState& in, float dt) {
    Vec2 m = finite(in.move) ? in.move : Vec2{};
    float magnitude = std::min(m.length(), 1.f);
    float target = 0.f;
    if (magnitude > 1e-4f) {
        target = in.sprint ? sprintSpeed : moveSpeed;
        if (in.analogMovement) target *= magnitude;
        // The body's own axes laid flat, so a tilted body (a death pose undone) walks level.
        Vec3 forward = transform().forward();
        Vec3 right = transform().right();
        forward.y = 0.f;
        right.y = 0.f;
        Vec3 d = right.normalized() * m.x + forward.normalized() * m.y;
        if (d.sqrLength() > 1e-8f) direction_ = d.normalized();
    }
    // The speed closes on its target exponentially, and the distance is that curve's
    // integral over the frame: the same path at 30 and at 60 frames a second, and no
    // overshoot to oscillate about.
    float v0 = speed_;
    float distance;
    if (speedChangeRate > 0.f) {
        float keep = DetMath::exp(-speedChangeRate * dt);
        speed_ = target + (v0 - target) * keep;
        distance = target * dt + (v0 - target) * (1.f - keep) / speedChangeRate;
        if (std::fabs(speed_ - target) < 1e-3f) speed_ = target;
    } else {
        speed_ = target;
        distance = target * dt;
    }
    if (speed_ <= 0.f && target <= 0.f) direction_ = {};
    return direction_ * std::max(distance, 0.f);
}

}  // namespace lw

namespace {

void belowZero(const nlohmann::json& j, lw::CompileContext& ctx) {
    if (j.get<float>() >= 0.f) ctx.fail("must be below 0 (m/s², down), got " + j.dump());
}
void pitchDegrees(const nlohmann::json& j, lw::CompileContext& ctx) {
    float v = j.get<float>();
    if (v < -90.f || v > 90.f) ctx.fail("expected degrees of pitch from -90 to 90, got " + j.dump());
}

}  // namespace

LW_REGISTER_AS(lw::FirstPersonController, FirstPersonController) {
    using C = lw::FirstPersonController;
    t.field("moveSpeed", &C::moveSpeed, lw::checks::notNegative);
    t.field("sprintSpeed", &C::sprintSpeed, lw::checks::notNegative);
    t.field("rotationSpeed", &C::rotationSpeed, lw::checks::notNegative);
    t.field("speedChangeRate", &C::speedChangeRate, lw::checks::positive);
    t.field("jumpHeight", &C::jumpHeight, lw::checks::notNegative);
    t.field("gravity", &C::gravity, belowZero);
    t.field("jumpTimeout", &C::jumpTimeout, lw::checks::notNegative);
    t.field("fallTimeout", &C::fallTimeout, lw::checks::notNegative);
    t.field("topClamp", &C::topClamp, pitchDegrees);
    t.field("bottomClamp", &C::bottomClamp, pitchDegrees);
    t.field("cameraTarget", &C::cameraTarget);
    t.check(lw::checkSensitivity);
}
