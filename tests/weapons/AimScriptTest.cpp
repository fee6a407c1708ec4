/*
 * Checks how holding the right button zooms the camera and moves the gun model, and how mouse
 * motion tilts that model. The tests feed input, step whole frames and read the field of view, the
 * model's local pose and the play count of the aim sound.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "game/weapons/AimScript.h"
#include "tests/weapons/HitscanRange.h"

using json = nlohmann::json;
using lw::Vec3;
using lw::test::HitscanRange;

namespace {
constexpr int kRight = 1;
float fov(HitscanRange& r) { return r.at("Main Camera")->getComponent<lw::Camera>()->fieldOfView; }
lw::Transform& model(HitscanRange& r) { return r.at("Main Camera/Gun")->transform(); }
}  // namespace

TEST(AimScript, HoldingFire2EasesTheViewTowardsThirtyFastFirstThenSlowly) {
    HitscanRange r;
    EXPECT_FALSE(r.w.input().cursorVisible()) << "the cursor is hidden once the gun starts";
    ASSERT_FLOAT_EQ(fov(r), 60.f);
    r.press(kRight);
    // Starts with the value before any aiming frame, so seen[1] is the result of the first frame.
    // The loop below needs two earlier entries and therefore begins at 2.
    std::vector<float> seen{fov(r)};
    for (int f = 0; f < 30; ++f) {
        r.w.step();
        seen.push_back(fov(r));
    }
    // One frame at 60 fps: 60 + (30 - 60) * 15/60.
    EXPECT_NEAR(seen[1], 52.5f, 1e-3f);
    for (size_t i = 2; i < seen.size(); ++i) {
        EXPECT_LT(seen[i], seen[i - 1] + 1e-6f);
        EXPECT_LE(seen[i - 1] - seen[i], seen[i - 2] - seen[i - 1] + 1e-5f)
            << "each step smaller than the last";
    }
    // A quarter of the remaining gap closes each frame: 60, 52.5, 46.875 and so on. After 30
    // frames about 30 * 0.75^30 = 0.005 is left, well inside the tolerance.
    EXPECT_NEAR(seen.back(), 30.f, 0.05f);
    EXPECT_GT(seen.back(), 30.f - 1e-4f) << "it never overshoots";
    // The model came to its aiming place.
    EXPECT_LT(Vec3::distance(model(r).localPosition(), {0, -0.1f, 0.3f}), 1e-3f);
    EXPECT_EQ(r.plays("Main Camera/Gun/AimSound"), 1) << "once per press";

    r.release(kRight);
    r.w.stepSeconds(1.0);
    EXPECT_NEAR(fov(r), 60.f, 0.05f);
    EXPECT_LT(Vec3::distance(model(r).localPosition(), {0.2f, -0.2f, 0.4f}), 1e-3f);
    EXPECT_EQ(r.plays("Main Camera/Gun/AimSound"), 1) << "letting go is silent";
    r.press(kRight);
    r.w.step(5);
    EXPECT_EQ(r.plays("Main Camera/Gun/AimSound"), 2) << "a new press sounds again";
}

TEST(AimScript, TheModelLeansIntoTheMouseAndSettlesWhenItRests) {
    HitscanRange r;
    // The mouse moves right and up for a quarter of a second.
    for (int f = 0; f < 15; ++f) {
        r.w.input().feedMouseMotion({2.f, 1.f});
        r.w.step();
    }
    // Rotating the forward axis shows the lean as a direction: positive x is right, positive y is
    // up, whatever sign the pitch angle has.
    const Vec3 forward = model(r).localRotation() * Vec3::forward();
    EXPECT_GT(forward.x, 0.005f) << "turned towards the right";
    EXPECT_GT(forward.y, 0.002f) << "and up (the vertical axis is inverted into pitch)";
    r.w.stepSeconds(2.0);
    EXPECT_LT(lw::Quat::angle(model(r).localRotation(), lw::Quat::identity()), 0.01f)
        << "back to neutral";
}

TEST(AimScript, WithoutItsCameraOrSoundTheModelStillMoves) {
    // With both references null the zoom and the sound drop out, but the model must still reach
    // the same aiming place.
    HitscanRange r(json::object(), json{{"gunCamera", nullptr}, {"aimSound", nullptr}});
    r.press(kRight);
    r.w.stepSeconds(1.0);
    EXPECT_FLOAT_EQ(fov(r), 60.f);
    EXPECT_LT(Vec3::distance(model(r).localPosition(), {0, -0.1f, 0.3f}), 1e-3f);
    EXPECT_EQ(r.plays("Main Camera/Gun/AimSound"), 0);
}
