/*
 * Drives the first-person controller frame by frame through a small level built as JSON and checks
 * where the player ends up, how fast it moves and which way it looks. `level` describes the scene,
 * `Rig` loads it and finds the player's components, and the `Fps` tests write to the input state,
 * step the world and read the results back. A test calls `load` first, since the component
 * pointers are null until then, and `place` between cases to start again from rest. Many cases run
 * at both 30 and 60 frames a second, because the outcome must not depend on frame length. The
 * tests not built on `Fps` make their own worlds, for content that must fail to compile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/input/PlayerInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "game/controls/FieldkitInputs.h"
#include "kits/FirstPersonController.h"
#include "tests/support/TestWorld.h"

using namespace lw;
using lw::test::TestWorld;

namespace {

// Frame lengths in seconds. The tests compare `dt == k30` exactly, which works because their loops
// copy these very constants; a freshly computed value might differ in its last bit.
constexpr float k30 = 1.f / 30.f;
constexpr float k60 = 1.f / 60.f;
constexpr float kRampDegrees = 30.f;
constexpr float kRampFootZ = 20.f;  // where the ramp leaves the floor, rising towards +z

// `pos` is the centre of the box, not its base: the floor is 1 high at y = -0.5, so its top lies
// at y = 0. The rotation is in degrees.
nlohmann::json box(const std::string& name, Vec3 pos, Vec3 size, Vec3 rotation = {}) {
    return {{"name", name},
            {"position", {pos.x, pos.y, pos.z}},
            {"rotation", {rotation.x, rotation.y, rotation.z}},
            {"components", nlohmann::json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}};
}

// Height of the ramp's top surface over z (on its centre line).
float rampHeight(float z) { return (z - kRampFootZ) * std::tan(kRampDegrees * Quat::kDegToRad); }

// A floor, two walls (1 m and 0.2 m thick, faces at z = 9.5 and 9.9), a 30 degree ramp, and
// the player as a level has it: capsule, input state, controller, camera root.
nlohmann::json level(const nlohmann::json& controllerFields) {
    // The ramp's centre is found from its foot: 7 (half its length) up the slope, then 0.2 (half
    // its thickness) down along the surface normal. That gives y = 3.5 - 0.17 = 3.33 and z = 20 +
    // 6.06 + 0.1 = 26.16, which puts the lower edge of the top surface exactly at y = 0, z = 20.
    float a = kRampDegrees * Quat::kDegToRad;
    nlohmann::json fpc = {{"type", "FirstPersonController"}, {"cameraTarget", "Player/CameraRoot"}};
    // Fields given by a test replace defaults of the same name, and values are passed on
    // unchecked, so a test can also put in one that is out of range or of the wrong type.
    fpc.update(controllerFields);
    // The player must stay the last object, and its components must keep their order: `load` and
    // the test of missing companions reach it with `back()`, and the latter picks components by
    // index (0 the character controller, 1 the input state).
    return nlohmann::json::array(
        {box("Floor", {0, -0.5f, 0}, {120, 1, 120}),
         box("ThickWall", {-30, 1.5f, 10}, {40, 3, 1}),
         box("ThinWall", {30, 1.5f, 10}, {40, 3, 0.2f}),
         box("LowCeiling", {-30, 2.55f, -30}, {6, 0.5f, 6}),  // underside at 2.3
         // 14 long and 0.4 thick, its top surface meeting the floor at z = 20.
         box("Ramp", {0, 7.f * std::sin(a) - 0.2f * std::cos(a), kRampFootZ + 7.f * std::cos(a) + 0.2f * std::sin(a)},
             {6, 0.4f, 14}, {-kRampDegrees, 0, 0}),
         {{"name", "Player"},
          {"tag", "Player"},
          {"position", {0, 0, -40}},
          {"components", nlohmann::json::array({{{"type", "CharacterController"},
                                                 {"radius", 0.4},
                                                 {"height", 1.8},
                                                 {"center", {0, 0.9, 0}}},
                                                {{"type", "FieldkitInputs"}},
                                                fpc})},
          {"children", nlohmann::json::array({{{"name", "CameraRoot"}, {"position", {0, 1.7, 0}}}})}}});
}

// The level and the player, loaded; what each test drives.
struct Rig {
    TestWorld w;
    // Borrowed pointers into the loaded scene, set by `load`; the world owns the objects.
    SceneObject* player = nullptr;
    FieldkitInputs* in = nullptr;
    FirstPersonController* fpc = nullptr;
    CharacterController* cc = nullptr;

    void load(const nlohmann::json& controllerFields = nlohmann::json::object(),
              const nlohmann::json& settings = nlohmann::json::object(), bool withPlayerInput = false) {
        w.installServices();
        nlohmann::json objects = level(controllerFields);
        if (withPlayerInput) {
            // The shipped bindings, as the levels use them.
            nlohmann::json map = nlohmann::json::parse(test::readFile(std::string(LW_CONTENT_DIR) + "/input/PlayerActions.json"));
            // Added at the end, so the indexes of the components before it do not change.
            objects.back()["components"].push_back({{"type", "PlayerInput"}, {"actions", map}});
        }
        w->content().addSceneJson("Test", {{"objects", objects}});
        // The build list is added to a copy of the test's settings, so that other entries, such as
        // `controls.lookSensitivity`, survive.
        nlohmann::json s = settings;
        s["buildList"] = {"Test"};
        w->content().setSettings(s);
        w->content().compileAll();
        ASSERT_TRUE(w->loadFirstScene(0));
        player = w->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        in = player->getComponent<FieldkitInputs>();
        fpc = player->getComponent<FirstPersonController>();
        cc = player->getComponent<CharacterController>();
        ASSERT_TRUE(in && fpc && cc);
        w.step(1);  // started
    }
    // Puts the player at `p` facing `yaw` degrees right of +z, and lets it settle on the
    // ground with no input.
    void place(Vec3 p, float yaw = 0.f, float dt = k60) {
        // Sprint and `analogMovement` are not reset here, so a case that sets them has to clear
        // them itself before the next one.
        player->transform().setPositionAndRotation(p, Quat::euler(0, yaw, 0));
        in->move = {};
        in->look = {};
        in->jump = false;
        // From rest, as after a revive: nothing of the last case carries over.
        fpc->setEnabled(false);
        fpc->setEnabled(true);
        // Half a second is 15 frames at 30 fps and 30 at 60. Tests that ask for a jump straight
        // afterwards count on the player being grounded and ready to take off on the very next
        // frame.
        w.stepSeconds(0.5, dt);
    }
    Vec3 pos() const { return player->transform().position(); }
    // Relies on `CameraRoot` being the player's first child, as `level` has it.
    SceneObject* camera() const { return player->children().front(); }
};

// Googletest builds a new fixture for each test, so each one starts with its own empty world and
// has to call `load`.
struct Fps : ::testing::Test, Rig {};

// Leaves height out, so that settling onto the ground does not count as distance walked.
float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Degrees right of +z that the object faces.
float yawOf(const SceneObject* o) {
    // The arguments are x, then z, so that +z gives 0 and +x gives 90. The result stays within
    // -180 to 180: a turn of 190 degrees reads as -170.
    Vec3 f = o->transform().forward();
    return std::atan2(f.x, f.z) * Quat::kRadToDeg;
}

// Error lines that contain `part`.
int errorsWith(TestWorld& w, const std::string& part) {
    int n = 0;
    for (const std::string& m : w.log().messages(LogLevel::Error)) n += m.find(part) != std::string::npos;
    return n;
}

}  // namespace

TEST_F(Fps, WalkingEasesUpToMoveSpeedAndCoversTheSameGroundAt30And60Fps) {
    load();
    std::vector<float> covered;
    for (float dt : {k30, k60}) {
        SCOPED_TRACE(dt == k30 ? "30 fps" : "60 fps");
        place({0, 0, -40}, 0.f, dt);
        Vec3 start = pos();
        in->move = {0, 1};
        float last = 0.f;
        // Rounded, not cut off: 2 / dt may come out a hair under 60 or 120 in floating point, and
        // a plain cast would then lose a frame.
        int frames = static_cast<int>(std::lround(2.f / dt));
        for (int i = 0; i < frames; ++i) {
            w.step(1, dt);
            // Rising to the target and staying on it, never over it and back.
            EXPECT_GE(fpc->speed(), last);
            EXPECT_LE(fpc->speed(), fpc->moveSpeed);
            last = fpc->speed();
            ASSERT_TRUE(cc->isGrounded()) << "frame " << i;
        }
        // Exact on purpose: the easing has to arrive at the target, not just come close to it.
        EXPECT_EQ(fpc->speed(), fpc->moveSpeed);
        // Checks the motion the character controller really made, apart from the speed the
        // first-person controller claims.
        EXPECT_NEAR(std::hypot(cc->velocity().x, cc->velocity().z), 4.f, 0.04f);
        EXPECT_NEAR(pos().x, 0.f, 1e-3f);  // straight ahead
        EXPECT_NEAR(pos().y, 0.f, 0.03f);
        covered.push_back(pos().z - start.z);
        in->move = {};
    }
    // 4 m/s for 2 s less the easing: 4 · (2 − 1/speedChangeRate).
    EXPECT_NEAR(covered[0], 7.6f, 7.6f * 0.02f);
    // Holds the two frame rates to each other as well; only the 30 fps run is compared with 7.6
    // directly.
    EXPECT_NEAR(covered[0], covered[1], covered[1] * 0.02f);
}

TEST_F(Fps, SpeedFollowsSprintAndTheStickAndNeverGainsOnDiagonals) {
    load();
    // `speed` is in metres a second and `direction` is in world space, which equals the player's
    // own axes here because `place` leaves it facing +z. A half-tilted stick gives half speed only
    // when `analog` is set, and a diagonal of length 1.41 still gives 4, not 5.66.
    struct Case {
        const char* what;
        Vec2 move;
        bool sprint, analog;
        float speed;
        Vec3 direction;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"forward", {0, 1}, false, false, 4.f, {0, 0, 1}},
        {"sprint", {0, 1}, true, false, 6.f, {0, 0, 1}},
        {"back", {0, -1}, false, false, 4.f, {0, 0, -1}},
        {"half stick, analogue", {0, 0.5f}, false, true, 2.f, {0, 0, 1}},
        {"half stick, digital", {0, 0.5f}, false, false, 4.f, {0, 0, 1}},
        {"strafe right", {1, 0}, false, false, 4.f, {1, 0, 0}},
        {"strafe left sprinting", {-1, 0}, true, false, 6.f, {-1, 0, 0}},
        {"diagonal", {1, 1}, false, false, 4.f, {d, 0, d}},
        {"diagonal, analogue", {1, 1}, false, true, 4.f, {d, 0, d}},
        {"diagonal sprint", {-1, 1}, true, false, 6.f, {-d, 0, d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place({0, 0, -40});
        in->move = c.move;
        in->sprint = c.sprint;
        in->analogMovement = c.analog;
        w.stepSeconds(1.0);  // up to speed
        // Measuring starts after the easing is over, so the metres covered in the next second
        // equal the speed.
        Vec3 a = pos();
        w.stepSeconds(1.0);
        Vec3 moved = pos() - a;
        EXPECT_NEAR(horizontalDistance(pos(), a), c.speed, c.speed * 0.01f);
        Vec3 dir = Vec3{moved.x, 0, moved.z}.normalized();
        EXPECT_NEAR(Vec3::dot(dir, c.direction), 1.f, 1e-4f);
        in->sprint = false;
        in->analogMovement = false;
    }
}

// Input is relative to the body: forward at a yaw of 90 degrees moves along +x, and z must not
// change. One second covers about 3.6 m with the easing, so 2.5 leaves ample room.
TEST_F(Fps, WalksTheWayTheBodyFaces) {
    load();
    place({0, 0, -40}, 90.f);  // facing +x
    in->move = {0, 1};
    w.stepSeconds(1.0);
    EXPECT_GT(pos().x, 2.5f);
    EXPECT_NEAR(pos().z, -40.f, 1e-3f);
}

// The hardest case is the sprint at 30 fps: 6 / 30 = 0.2 m a frame, as much as the thin wall is
// thick, so a move that tested only its end point could land beyond it.
TEST_F(Fps, NeverPassesAWallStraightOnOrAtAnAngle) {
    load();
    struct Wall {
        const char* what;
        // `x` is the middle of the wall and `face` the z of its near side: 10 - 0.5 = 9.5 for the
        // thick one, 10 - 0.1 = 9.9 for the thin one.
        float x, face;
    };
    const Wall walls[] = {{"thick wall", -30.f, 9.5f}, {"thin wall", 30.f, 9.9f}};
    const float radius = cc->radius;
    for (const Wall& wall : walls)
        for (float yaw : {0.f, 30.f})
            for (bool sprint : {false, true})
                for (float dt : {k30, k60}) {
                    SCOPED_TRACE(std::string(wall.what) + (yaw > 0 ? " at 30°" : " straight") +
                                 (sprint ? " sprinting" : " walking") + (dt == k30 ? " 30 fps" : " 60 fps"));
                    // From 4.5 m out the capsule's front has 4.1 m to go, so even walking at 30
                    // degrees (3.46 m/s towards the wall) it arrives in under 1.5 s and spends the
                    // rest of the 3 s pushing.
                    place({wall.x, 0, wall.face - 4.5f}, yaw, dt);
                    in->move = {0, 1};
                    in->sprint = sprint;
                    int frames = static_cast<int>(std::lround(3.f / dt));
                    for (int i = 0; i < frames; ++i) {
                        w.step(1, dt);
                        // The position is the capsule's axis, so the radius is added to get its
                        // front. Checked on each frame, because a player that passed in and was
                        // pushed out again would look right at the end.
                        ASSERT_LE(pos().z + radius, wall.face + 1e-3f) << "frame " << i;
                    }
                    // Pressed against it, not held off.
                    EXPECT_NEAR(pos().z + radius, wall.face, 0.05f);
                    if (yaw > 0.f) {
                        // At 30 degrees half the speed runs along the wall, 2 m/s when walking, so
                        // a player that stuck on contact would fall short of this over 3 s.
                        EXPECT_GT(pos().x - wall.x, 2.f);  // slid along it
                    } else {
                        EXPECT_NEAR(pos().x, wall.x, 1e-3f);
                    }
                    in->sprint = false;
                }
}

TEST_F(Fps, StandsStillOnTheRampAndWalksUpAndDownItOnTheGround) {
    load();
    // The navigation mesh walks this slope too (agentSlope 45).
    Vec3 onMesh;
    ASSERT_TRUE(w->service<NavMesh>()->samplePosition({0, rampHeight(25.f), 25.f}, 0.5f, onMesh));
    EXPECT_NEAR(onMesh.y, rampHeight(onMesh.z), 0.4f);

    for (float dt : {k30, k60}) {
        SCOPED_TRACE(dt == k30 ? "30 fps" : "60 fps");
        place({0, rampHeight(25.f) + 0.05f, 25.f}, 0.f, dt);
        ASSERT_TRUE(cc->isGrounded());
        Vec3 rest = pos();
        w.stepSeconds(3.0, dt);
        EXPECT_LT((pos() - rest).length(), 0.01f);
        EXPECT_TRUE(cc->isGrounded());
    }

    struct Walk {
        bool sprint;
        float dt;
    };
    for (Walk walk : {Walk{false, k30}, Walk{false, k60}, Walk{true, k30}, Walk{true, k60}}) {
        SCOPED_TRACE(std::string(walk.sprint ? "sprinting" : "walking") + (walk.dt == k30 ? " 30 fps" : " 60 fps"));
        // Starts 3 m before the foot, so each walk crosses the bend from floor to ramp both ways.
        // It turns back at z = 26, well below the ramp's upper end at about z = 32.
        place({0, 0, 17}, 0.f, walk.dt);
        in->sprint = walk.sprint;
        in->move = {0, 1};
        float lastY = pos().y;
        while (pos().z < 26.f) {
            w.step(1, walk.dt);
            ASSERT_TRUE(cc->isGrounded()) << "going up at z " << pos().z;
            ASSERT_GE(pos().y, lastY - 1e-3f);
            lastY = pos().y;
            // Ends the loop if the player gets stuck. World time runs on through all the walks, so
            // this bounds the test as a whole, not a single climb.
            ASSERT_LT(w->time().time(), 60.0);
        }
        // The capsule's round bottom touches a slope beside its axis, not under it, so the
        // player's origin rides 0.4 · (1 / cos 30° - 1) = 0.06 above the surface. The tolerance
        // has to be wider than that.
        EXPECT_NEAR(pos().y, rampHeight(pos().z), 0.1f);
        in->move = {0, -1};  // back down, backwards
        while (pos().z > 18.f) {
            w.step(1, walk.dt);
            ASSERT_TRUE(cc->isGrounded()) << "going down at z " << pos().z;
            // `lastY` carries over from the climb, so the player may not rise even on the first
            // frame after turning back.
            ASSERT_LE(pos().y, lastY + 1e-3f) << "bounced at z " << pos().z;
            lastY = pos().y;
            ASSERT_LT(w->time().time(), 120.0);
        }
        EXPECT_NEAR(pos().y, 0.f, 0.03f);
        in->sprint = false;
    }
}

TEST_F(Fps, AJumpRisesToJumpHeightClearsTheRequestAndLands) {
    load();
    for (bool walking : {false, true})
        for (float dt : {k30, k60}) {
            SCOPED_TRACE(std::string(walking ? "walking" : "standing") + (dt == k30 ? " 30 fps" : " 60 fps"));
            place({0, 0, -40}, 0.f, dt);
            in->move = walking ? Vec2{0, 1} : Vec2{};
            w.stepSeconds(0.5, dt);
            float ground = pos().y;
            in->jump = true;
            float top = ground;
            bool airborne = false;
            int frames = 0;
            // The player stands on the ground before the first step, so the loop needs `frames ==
            // 0` to get going; after that, being grounded means it has landed.
            while (frames == 0 || !cc->isGrounded()) {
                // Taken before the step: the request need not be gone on the frame that takes off,
                // only after a frame that began in the air.
                bool wasAirborne = !cc->isGrounded();
                w.step(1, dt);
                ++frames;
                top = std::max(top, pos().y);
                if (wasAirborne) {
                    airborne = true;
                    // Cleared in the air, so it does not fire again on landing.
                    EXPECT_FALSE(in->jump);
                    // Not pressed on the landing frame itself. The last press comes before the
                    // step that lands, and that step has to drop it, or the checks after the loop
                    // would see a second jump.
                    if (!cc->isGrounded()) in->jump = true;  // pressed again mid-air
                }
                ASSERT_LT(frames * dt, 2.f) << "never landed";
            }
            EXPECT_TRUE(airborne);
            EXPECT_NEAR(top - ground, fpc->jumpHeight, fpc->jumpHeight * 0.05f);
            // Up and down again in about 2 · sqrt(2h / |g|) = 0.8 s.
            EXPECT_NEAR(frames * dt, 0.8f, 0.1f);
            EXPECT_NEAR(pos().y, ground, 0.03f);
            // The press made in the air was dropped: landing does not start another jump.
            EXPECT_FALSE(in->jump);
            for (int i = 0; i < 10; ++i) {
                w.step(1, dt);
                EXPECT_TRUE(cc->isGrounded());
                EXPECT_LE(fpc->verticalSpeed(), 0.f);
            }
            // The speed along the ground has to come through the jump and the landing unharmed.
            if (walking) {
                EXPECT_NEAR(fpc->speed(), fpc->moveSpeed, 1e-3f);
            }
        }
}

TEST_F(Fps, AHeadThatMeetsACeilingStopsRising) {
    load();
    place({-30, 0, -30});
    float ground = pos().y;
    in->jump = true;
    float top = ground;
    int frames = 0;
    // Steps before it tests, because the player is still on the ground when the jump is asked for.
    do {
        w.step(1);
        ++frames;
        top = std::max(top, pos().y);
        ASSERT_LT(frames, 120);
    } while (!cc->isGrounded());
    // 2.3 − 1.8 of headroom, less the skin.
    EXPECT_NEAR(top - ground, 0.5f, 0.05f);
    // Back down at once rather than pressed to the ceiling until gravity wins (0.8 s).
    EXPECT_LT(frames * k60, 0.5f);
}

TEST_F(Fps, JumpWaitsOutTheTimeoutAfterLanding) {
    load();
    place({0, 0, -40});
    in->jump = true;
    w.step(1);
    EXPECT_GT(fpc->verticalSpeed(), 0.f);
    while (!cc->isGrounded()) w.step(1);
    // Held on landing: the next jump waits jumpTimeout on the ground.
    int groundFrames = 0;
    in->jump = true;
    // A positive vertical speed marks the take-off, so the count is the number of ground frames
    // the held request had to wait. Two frames of slack, 0.033 s, cover the rounding of the
    // timeout to whole frames.
    while (fpc->verticalSpeed() <= 0.f) {
        w.step(1);
        ++groundFrames;
        ASSERT_LT(groundFrames, 60);
    }
    EXPECT_NEAR(groundFrames * k60, fpc->jumpTimeout, 2 * k60);
}

TEST_F(Fps, FallsAtGravityUpToTerminalSpeed) {
    load();
    player->transform().setPosition({0, 200, -40});
    // The speed expected below counts only the half second after this frame, so this one must
    // still leave the vertical speed at `kGroundedSpeed`.
    w.step(1);
    w.stepSeconds(0.5);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_TRUE(fpc->freeFalling());
    // Off the ground it falls on from the speed that held it there.
    EXPECT_NEAR(fpc->verticalSpeed(), FirstPersonController::kGroundedSpeed + fpc->gravity * 0.5f, 1e-3f);
    w.stepSeconds(4.0);
    // `kTerminalSpeed` is a size without direction, while the vertical speed is negative going
    // down, hence the minus sign.
    EXPECT_FLOAT_EQ(fpc->verticalSpeed(), -FirstPersonController::kTerminalSpeed);
    while (!cc->isGrounded()) w.step(1);
    EXPECT_NEAR(pos().y, 0.f, 0.03f);
    EXPECT_FALSE(fpc->freeFalling());
}

TEST_F(Fps, LookTurnsTheBodyAndPitchesTheCameraWithinTheClamps) {
    load();
    struct Case {
        const char* what;
        Vec2 look;
        float yaw, pitch;  // after one frame, degrees
    };
    const Case cases[] = {
        {"right", {10, 0}, 10.f, 0.f},
        {"left", {-25, 0}, -25.f, 0.f},
        {"down", {0, 10}, 0.f, 10.f},
        {"up", {0, -30}, 0.f, -30.f},
        {"clamped down", {0, 500}, 0.f, 89.f},
        {"clamped up", {0, -500}, 0.f, -89.f},
        {"both", {5, 5}, 5.f, 5.f},
    };
    // Looks written straight to the input state are amounts per frame, so the same value must turn
    // the player equally far at both frame lengths.
    for (float dt : {k30, k60})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (dt == k30 ? " 30 fps" : " 60 fps"));
            camera()->transform().setLocalRotation({});  // picked up again on enable
            place({0, 0, -40}, 0.f, dt);
            ASSERT_EQ(fpc->pitch(), 0.f);
            in->look = c.look;
            w.step(1, dt);
            in->look = {};
            EXPECT_NEAR(yawOf(player), c.yaw, 1e-3f);  // +x is right
            // Pitch goes to the camera only; the body stays level, or walking would follow the
            // view up and down.
            EXPECT_NEAR(player->transform().forward().y, 0.f, 1e-6f);
            EXPECT_NEAR(fpc->pitch(), c.pitch, 1e-3f);
            Vec3 view = camera()->transform().forward();
            // Looser than the check on `pitch()`, because near 89 degrees `asin` magnifies
            // rounding errors in `view.y` more than fifty times.
            EXPECT_NEAR(-std::asin(view.y) * Quat::kRadToDeg, c.pitch, 1e-2f);  // +pitch looks down
        }
}

TEST_F(Fps, LookIsScaledByRotationSpeedAndTheSensitivitySetting) {
    load({{"rotationSpeed", 0.5}}, {{"controls", {{"lookSensitivity", 3.0}}}});
    EXPECT_FLOAT_EQ(fpc->lookSensitivity(), 3.f);
    in->look = {4, -2};
    w.step(1);
    in->look = {};
    // The two factors multiply: 4 · 0.5 · 3 = 6 degrees to the right, and -2 · 0.5 · 3 = -3, which
    // is up.
    EXPECT_NEAR(yawOf(player), 4 * 0.5f * 3.f, 1e-3f);
    EXPECT_NEAR(fpc->pitch(), -2 * 0.5f * 3.f, 1e-3f);
    EXPECT_TRUE(w.log().messages(LogLevel::Error).empty());
}

TEST_F(Fps, MouseLookIsPerFrameAndAStickTurnsAtARate) {
    load(nlohmann::json::object(), nlohmann::json::object(), true);
    auto* pi = player->getComponent<PlayerInput>();
    ASSERT_NE(pi, nullptr);
    Input& input = w.input();
    bool mouseMoving = false;
    // Mouse motion counts for one frame only, so it has to be fed again at the start of each frame
    // for as long as the mouse is moving.
    w->addFrameStartHook([&] {
        if (mouseMoving) input.feedMouseMotion({20, 0});
    });
    for (float dt : {k30, k60}) {
        SCOPED_TRACE(dt == k30 ? "30 fps" : "60 fps");
        // Mouse: 20 pixels right a frame at 0.1 look units a pixel turns 2 degrees a frame,
        // however long the frame.
        player->transform().setRotation({});
        // In the 60 fps round the pad is still the current scheme here, so the mouse also has to
        // win it back within the first frame without losing any of the 20 degrees.
        mouseMoving = true;
        w.step(10, dt);
        EXPECT_EQ(pi->currentControlScheme(), "KeyboardMouse");
        EXPECT_NEAR(yawOf(player), 20.f, 0.01f);
        mouseMoving = false;
        w.step(2, dt);  // the mouse comes to rest; the look is let go
        EXPECT_NEAR(yawOf(player), 20.f, 0.01f);

        // Stick: full right tilt turns 120 degrees a second, at any frame rate.
        player->transform().setRotation({});
        input.feedPadAxis(GamepadAxis::RightX, 1.f);
        w.stepSeconds(0.5, dt);
        EXPECT_EQ(pi->currentControlScheme(), "Gamepad");
        EXPECT_NEAR(yawOf(player), 60.f, 1.f);
        input.feedPadAxis(GamepadAxis::RightX, 0.f);
        // Gives the release time to arrive before the resting angle is read.
        w.step(2, dt);
        float still = yawOf(player);
        w.step(5, dt);
        EXPECT_NEAR(yawOf(player), still, 0.01f);  // let go: stops
    }
    // The touch controls write deltas whatever device the player input last saw.
    ASSERT_EQ(pi->currentControlScheme(), "Gamepad");
    // Four frames of 3 degrees make 12. Taken as a stick's rate, the same look would turn 3 · 120
    // · 4 / 60 = 24.
    in->useMobileControls = true;
    player->transform().setRotation({});
    in->look = {3, 0};
    w.step(4);
    in->look = {};
    EXPECT_NEAR(yawOf(player), 12.f, 0.01f);
}

TEST(FpsContent, ABadSensitivitySettingStopsTheLoad) {
    // One value of the wrong type and three out of range; 0 is refused because the lower bound is
    // exclusive.
    for (const nlohmann::json& bad : {nlohmann::json("fast"), nlohmann::json(-1), nlohmann::json(0), nlohmann::json(1000)}) {
        SCOPED_TRACE(bad.dump());
        TestWorld w;
        w.installServices();
        w->content().addSceneJson("Test", {{"objects", level(nlohmann::json::object())}});
        w->content().setSettings({{"buildList", {"Test"}}, {"controls", {{"lookSensitivity", bad}}}});
        try {
            w->content().compileAll();
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "settings.json");
            EXPECT_EQ(e.field(), "controls.lookSensitivity");
            // The reason quotes the value as JSON, so the string shows up with its quotation
            // marks.
            EXPECT_NE(e.reason().find("expected a number greater than 0 and at most 100, got " + bad.dump()),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(Fps, SwappedPitchClampsAreReportedAndUsedTheRightWayRound) {
    load({{"topClamp", -20}, {"bottomClamp", 30}});
    // One report only, although the clamps are needed whenever the view moves. The range in use is
    // then -20 to 30, so a look of 100 stops at 30.
    EXPECT_EQ(errorsWith(w, "[FirstPersonController] Player: bottomClamp 30 is above topClamp -20"), 1);
    in->look = {0, 100};
    w.step(1);
    EXPECT_NEAR(fpc->pitch(), 30.f, 1e-3f);
}

TEST_F(Fps, ADisabledControllerDoesNothingAndResumesFromRest) {
    load();
    place({0, 0, -40});
    in->move = {0, 1};
    in->sprint = true;
    w.stepSeconds(1.0);
    ASSERT_EQ(fpc->speed(), 6.f);
    fpc->setEnabled(false);  // death
    Vec3 at = pos();
    Quat facing = player->transform().rotation();
    in->look = {10, 10};
    in->jump = true;
    w.stepSeconds(1.0);
    // Compared exactly: a disabled controller may not even nudge the player, though move, look and
    // jump are all set.
    EXPECT_EQ(pos(), at);
    EXPECT_EQ(player->transform().rotation(), facing);
    EXPECT_TRUE(in->jump);  // nobody read it

    in->look = {};
    in->jump = false;
    fpc->setEnabled(true);  // revive
    // Move and sprint are still held, so the player sets off on this frame. A full sprint frame
    // would be 6 / 60 = 0.1 m; the limit below is a fifth of that, 0.02 m.
    w.step(1);
    // From rest: the first frame covers the start of the easing, not a sprint's worth.
    EXPECT_LT(horizontalDistance(pos(), at), 6.f * k60 * 0.2f);
    EXPECT_GT(horizontalDistance(pos(), at), 0.f);
    EXPECT_EQ(fpc->verticalSpeed(), FirstPersonController::kGroundedSpeed);
}

TEST_F(Fps, WithoutItsCompanionsItStaysPut) {
    enum class Missing { Controller, InputState, ControllerSwitchedOff };
    for (Missing missing : {Missing::Controller, Missing::InputState, Missing::ControllerSwitchedOff}) {
        SCOPED_TRACE(missing == Missing::Controller   ? "no character controller"
                     : missing == Missing::InputState ? "no input state"
                                                      : "character controller disabled");
        // Builds its own world instead of using `load`, which insists on finding all three
        // components.
        TestWorld tw;
        tw.installServices();
        nlohmann::json scene = level(nlohmann::json::object());
        auto& comps = scene.back()["components"];
        // Switched off, the character controller is still there to be found, so its presence alone
        // must not be enough to move the player.
        if (missing == Missing::ControllerSwitchedOff) comps[0]["enabled"] = false;
        else comps.erase(missing == Missing::Controller ? 0 : 1);
        tw->content().addSceneJson("Test", {{"objects", scene}});
        tw->content().setSettings({{"buildList", {"Test"}}});
        tw->content().compileAll();
        ASSERT_TRUE(tw->loadFirstScene(0));
        SceneObject* p = tw->findWithTag("Player");
        // Null in the case without an input state; there is then nothing to press.
        if (auto* fi = p->getComponent<FieldkitInputs>()) {
            fi->move = {0, 1};
            fi->look = {10, 0};
        }
        Vec3 at = p->transform().position();
        tw.stepSeconds(1.0);
        EXPECT_EQ(p->transform().position(), at);
        EXPECT_EQ(p->transform().rotation(), Quat{});
        // A missing companion is a quiet standstill, not an error in the log.
        EXPECT_TRUE(tw.log().messages(LogLevel::Error).empty());
    }
}

TEST(FirstPersonControllerContent, FieldsOutOfRangeStopTheLoadNamingTheField) {
    struct Case {
        const char* field;
        nlohmann::json value;
    };
    // Gravity has to be negative, so both 9.81 and 0 are refused. The clamps fail on either side
    // of their range, and the last row has a string where a number belongs.
    const Case cases[] = {
        {"moveSpeed", -1}, {"sprintSpeed", -0.5}, {"speedChangeRate", 0}, {"jumpHeight", -1},
        {"gravity", 9.81}, {"gravity", 0},       {"jumpTimeout", -0.1},  {"topClamp", 120},
        {"bottomClamp", -91}, {"moveSpeed", "fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        TestWorld tw;
        // The path given here is what lets the error name the scene file, checked below together
        // with the object and the field.
        tw->content().addSceneJson("Test", {{"objects", level({{c.field, c.value}})}}, "scenes/Test.json");
        tw->content().setSettings({{"buildList", {"Test"}}});
        try {
            tw->content().compileAll();
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("scenes/Test.json"), std::string::npos) << m;
            EXPECT_NE(m.find("Player"), std::string::npos) << m;
            EXPECT_NE(m.find(c.field), std::string::npos) << m;
        }
    }
}
