/*
 * Checks the camera's projection, the built-in meshes, the content errors of mesh renderers and
 * the life of particles, all without a window. Scenes are written as JSON in the test, compiled
 * and loaded into a small world, and then questioned directly or after a number of frames.
 * Expected values are worked out by hand from the numbers in that JSON, so changing a position,
 * angle or lifetime there means changing the checks as well. A frame lasts 1/60 s unless a step
 * names another length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ContentError.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "tests/support/TestWorld.h"

namespace {

using lw::Vec2;
using lw::Vec3;
using nlohmann::json;

// Compares each axis by itself, so a failure tells which one is off. It is reported at these
// lines, not at the caller's.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Two cameras: the tagged one at (1, 2, 3) with a 90 degree view, and an untagged one after it in
// the scene. `cam` points into `w` and is valid only as long as this struct lives.
struct CameraScene {
    lw::test::TestWorld w;
    lw::Camera* cam;
    explicit CameraScene(json rotation = {0, 0, 0}) {
        w.installServices();
        w.addScene("S", json::array({{{"name", "Cam"}, {"tag", "MainCamera"}, {"position", {1, 2, 3}}, {"rotation", rotation},
                                      {"components", json::array({{{"type", "Camera"}, {"fieldOfView", 90}}})}},
                                     {{"name", "Other"}, {"components", json::array({{{"type", "Camera"}}})}}}));
        w.compile();
        w->loadFirstScene(0);
        w.step();
        cam = lw::Camera::main(w.world());
    }
};

TEST(Camera, TheMainCameraIsTheOneTaggedSo) {
    CameraScene s;
    ASSERT_NE(s.cam, nullptr);
    EXPECT_EQ(s.cam->object().name(), "Cam");
    s.cam->object().setTag("Untagged");
    EXPECT_EQ(lw::Camera::main(s.w.world())->object().name(), "Cam");  // else the first one
    // Neither camera is tagged by now, so the fallback has to pass over the inactive first one.
    s.cam->object().setActive(false);
    EXPECT_EQ(lw::Camera::main(s.w.world())->object().name(), "Other");
}

// Half of 90 degrees has a tangent of 1, so the view reaches 1 up and 1.78 sideways for each unit
// forward. The camera is not turned, so directions in its frame are also world directions.
TEST(Camera, RaysGoThroughTheViewportAndScreenPoints) {
    CameraScene s;  // 90 degrees vertically on the 1920 x 1080 headless screen
    float aspect = 1920.f / 1080.f;
    struct Case {
        Vec2 viewport;
        Vec3 direction;  // before normalising, in the camera's frame (z forward)
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0, 0, 1}},
        {{0.5f, 1.f}, {0, 1, 1}},          // the top edge is 45 degrees up
        {{1.f, 0.5f}, {aspect, 0, 1}},     // the right edge
        {{0.f, 0.f}, {-aspect, -1, 1}},
    };
    for (const Case& c : cases) {
        lw::Ray r = s.cam->viewportPointToRay(c.viewport);
        expectNear(r.direction, c.direction.normalized());
        // The ray starts on the near plane in front of the camera.
        EXPECT_NEAR(Vec3::dot(r.origin - Vec3{1, 2, 3}, {0, 0, 1}), s.cam->nearClip, 1e-4f);
        // Screen points are pixels counted from the bottom left: viewport (0.5, 1) becomes (960,
        // 1080), the middle of the top edge.
        lw::Ray sr = s.cam->screenPointToRay({c.viewport.x * 1920.f, c.viewport.y * 1080.f});
        expectNear(sr.direction, r.direction);
    }
}

TEST(Camera, ScreenPointsRoundTripThroughRaysWhenTurned) {
    // Turned about two axes, so that a wrong sign or order of rotation shows up, which it would
    // not in an unturned camera.
    CameraScene s(json{20, -35, 0});
    for (Vec3 p : {Vec3{1, 2, 13}, Vec3{-4, 0, 8}, Vec3{6, 5, 10}}) {
        Vec3 sp = s.cam->worldToScreenPoint(p);
        lw::Ray r = s.cam->screenPointToRay({sp.x, sp.y});
        // The point lies on the ray through its own screen point.
        Vec3 toP = p - r.origin;
        // Takes away the part of `toP` along the ray and leaves the sideways miss; this needs a
        // direction of length 1. With `toP` (1, 0, 10) and a ray along z, the dot product is 10
        // and the miss is (1, 0, 0).
        Vec3 off = toP - r.direction * Vec3::dot(toP, r.direction);
        EXPECT_LT(off.length(), 1e-3f);
    }
    // Behind the camera comes out with a negative depth.
    Vec3 behind = s.cam->transform().position() - s.cam->transform().forward() * 5.f;
    // Callers can tell a point behind the view by this sign, so it has to be kept when x and y are
    // worked out.
    EXPECT_LT(s.cam->worldToScreenPoint(behind).z, 0.f);
}

TEST(MeshData, PrimitivesAreClosedOutwardAndTheDocumentedSize) {
    struct Case {
        lw::PrimitiveMesh kind;
        Vec3 extent;  // full size along x, y, z
    };
    const Case cases[] = {{lw::PrimitiveMesh::Box, {1, 1, 1}},      {lw::PrimitiveMesh::Sphere, {1, 1, 1}},
                          {lw::PrimitiveMesh::Capsule, {1, 2, 1}},  {lw::PrimitiveMesh::Cylinder, {1, 2, 1}},
                          {lw::PrimitiveMesh::Plane, {1, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(lw::enumName(c.kind)));
        lw::MeshData m = lw::MeshData::primitive(c.kind);
        ASSERT_GT(m.triangleCount(), 0u);
        // Starts inside out, beyond any vertex, so the first position sets both corners.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (Vec3 p : m.positions) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        expectNear(hi - lo, c.extent, 1e-3f);
        // Convex shapes round the origin: every face turns away from the centre.
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], d = m.positions[m.indices[t + 2]];
            // The order of the corners decides which way the normal points: (0, 0, 0), (0, 0, 1),
            // (1, 0, 0) give (0, 1, 0), which is up.
            Vec3 n = Vec3::cross(b - a, d - a);
            // A triangle with no area has no direction to test.
            if (n.length() < 1e-7f) continue;  // the pole of a sphere
            Vec3 centre = (a + b + d) / 3.f;
            // The plane goes through the origin, so the dot product with its centre would be 0;
            // its faces must simply look up.
            if (c.kind == lw::PrimitiveMesh::Plane) EXPECT_GT(n.y, 0.f);
            else EXPECT_GT(Vec3::dot(n, centre), 0.f) << "triangle " << t / 3;
        }
    }
}

// The first two cases misspell a name and must be shown a valid one; the third gives a number
// where a name belongs. Each gets its own world, so one error cannot hide another.
TEST(MeshRenderer, UnknownMeshAndTextureNamesAreContentErrorsNamingTheObject) {
    struct Case {
        json component;
        const char* field;
        const char* known;  // one of the names the message lists
    };
    const Case cases[] = {
        {{{"type", "MeshRenderer"}, {"mesh", "cube"}}, "mesh", "box"},
        {{{"type", "MeshRenderer"}, {"texture", "chequer"}}, "texture", "checker"},
        {{{"type", "MeshRenderer"}, {"texture", 3}}, "texture", "texture name"},
    };
    for (const Case& c : cases) {
        lw::test::TestWorld w;
        w.addScene("S", json::array({{{"name", "Crate"}, {"components", json::array({c.component})}}}));
        try {
            w.compile();
            // Reached only if compiling let the bad value through: the error must come here,
            // before a scene is loaded.
            ADD_FAILURE() << "compiled " << c.component.dump();
        } catch (const lw::ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("Crate"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
            EXPECT_NE(what.find(c.known), std::string::npos) << what;
        }
    }
}

TEST(ParticleSystem, BurstsLiveTheirLifetimeAndStopEmitting) {
    lw::test::TestWorld w;
    w.addScene("S", json::array({{{"name", "Blood"}, {"components", json::array({{{"type", "ParticleSystem"}, {"burst", 12},
        {"rate", 0}, {"lifetime", 0.5}, {"speed", 3}, {"gravity", 9.8}, {"startSize", 0.4}, {"endSize", 0.0},
        {"startColor", {1, 0, 0, 1}}, {"endColor", {1, 0, 0, 0}}, {"duration", 0.2}}})}}}));
    w.compile();
    w->loadFirstScene(0);
    auto* ps = w->findByPath("Blood")->getComponent<lw::ParticleSystem>();
    // No frame has run since loading, so the burst has to come with the load itself.
    EXPECT_EQ(ps->particleCount(), 12);  // plays as it appears
    w.step(6);                           // 0.1 s
    EXPECT_EQ(ps->particleCount(), 12);
    const auto& p = ps->particles().front();
    // About a fifth of the way through its life. An even shrink from 0.4 to 0 would give roughly
    // 0.32, but the test only asks that it has begun.
    EXPECT_LT(ps->sizeAt(p), 0.4f);
    EXPECT_LT(ps->colorAt(p).a, 1.f);
    // Holds if either part is false: at 0.1 s of a 0.2 s duration it may still be playing, but not
    // looping.
    EXPECT_FALSE(ps->isPlaying() && ps->loop);
    w.step(60);  // well past every particle's life (at most 1.2 x lifetime)
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    // A looping emitter keeps a steady crowd until stopped; then it drains.
    ps->loop = true;
    // 100 a second living about 0.5 s makes a crowd of around 50, so 30 leaves room for varied
    // lifetimes. The burst is set to 0 so that the rate alone is measured.
    ps->rate = 100.f;
    ps->burst = 0;
    ps->play();
    w.step(60);
    EXPECT_GT(ps->particleCount(), 30);
    // Stopping ends the supply but the living ones run out their time, at most 0.6 s, well within
    // the next 60 frames.
    ps->stop();
    w.step(60);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, ABurstPlayedInAFrameIsDrawnInItEvenWhenTheFrameOutlastsIt) {
    lw::test::TestWorld w;
    w.addScene("S", json::array({{{"name", "Flash"}, {"components", json::array({{{"type", "ParticleSystem"},
        {"playOnAwake", false}, {"burst", 8}, {"rate", 0}, {"lifetime", 0.05}, {"duration", 0.05}}})}}}));
    w.compile();
    w->loadFirstScene(0);
    w.step();
    auto* ps = w->findByPath("Flash")->getComponent<lw::ParticleSystem>();
    // A gun plays its flash in the frame of the shot; that frame lasts 0.2 s (a slow machine).
    ps->play();
    // The frame is four times the particles' 0.05 s life. If it aged them in full they would be
    // gone before being drawn once.
    w.step(1, 0.2f);
    EXPECT_EQ(ps->particleCount(), 8) << "drawn in the frame of the shot";
    w.step(1, 0.2f);
    EXPECT_EQ(ps->particleCount(), 0) << "and gone in the next";
}

}  // namespace
