#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/render/Mat4.h"

namespace lw {

class Camera;
class Light;
struct LightShare;

// The eye and the light one frame is drawn with, worked out once and handed to each pass.
// Without a light the defaults of an unset Light are used (and no shadows).
struct FrameView {
    int width = 0, height = 0;
    float aspect = 1.f;
    const Camera* camera = nullptr;
    const Light* light = nullptr;
    Vec3 cameraPosition{};
    Quat cameraRotation{};
    float fieldOfView = 60.f;
    Mat4 view, viewProj;
    Color horizon;         // the camera's clear colour
    Vec3 lightDirection;   // the way the light travels
    Color lightColor;
    float lightIntensity = 1.f;
    Color ambient;
    Color fogColor;
    float fogStart = 25.f, fogEnd = 120.f, fogDensity = 1.f;
    // The point lights this view is lit by, nearest first: position, colour times the
    // strength of the moment, range.
    struct PointLight {
        Vec3 position;
        Color color;
        float range = 0.f;
    };
    static constexpr int kMaxPointLights = 4;
    PointLight points[kMaxPointLights];
    int pointCount = 0;

    static FrameView of(const Camera& camera, const Light* light, int width, int height);
    // Adds these point lights (at most kMaxPointLights) as they shine at game time `t`, each
    // scaled by its share of the view.
    void lightBy(const std::vector<LightShare>& lights, double t);
    // The same eye through the camera's view-model projection.
    FrameView viewModel() const;
};

}  // namespace lw
