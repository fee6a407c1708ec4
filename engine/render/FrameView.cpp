/*
 * Gathers what a frame's passes need from the camera and an optional light into one value. of()
 * fills everything but the point lights, lightBy() then adds those, and viewModel() derives a copy
 * with another projection. The camera and light are borrowed pointers, and viewModel() reads the
 * camera again, so it must still be alive then.
 */
#include "engine/render/FrameView.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

namespace lw {

FrameView FrameView::of(const Camera& cam, const Light* light, int width, int height) {
    FrameView v;
    v.width = width;
    v.height = height;
    // Set before the projection below, which takes it; the cast keeps the division from truncating
    // to whole numbers.
    v.aspect = static_cast<float>(width) / static_cast<float>(height);
    v.camera = &cam;
    v.light = light;
    v.cameraPosition = cam.transform().position();
    v.cameraRotation = cam.drawnRotation();
    v.fieldOfView = cam.fieldOfView;
    v.view = cam.viewMatrix();
    v.viewProj = cam.projectionMatrix(v.aspect) * v.view;
    v.horizon = cam.clearColor;
    v.lightDirection = light ? light->transform().forward() : Vec3{0.35f, -0.8f, 0.45f}.normalized();
    v.lightColor = light ? light->color : Color{1.f, 0.96f, 0.88f, 1.f};
    v.lightIntensity = light ? light->intensity : 1.f;
    v.ambient = light ? light->ambient : Color{0.36f, 0.38f, 0.42f, 1.f};
    // Without a light, fog fades to the clear colour, so horizon has to be set before this.
    v.fogColor = light ? light->fogColor : v.horizon;
    v.fogStart = light ? light->fogStart : 25.f;
    v.fogEnd = light ? light->fogEnd : 120.f;
    v.fogDensity = light ? light->fogDensity : 1.f;
    return v;
}

void FrameView::lightBy(const std::vector<LightShare>& lights, double t) {
    pointCount = 0;
    for (const LightShare& by : lights) {
        if (pointCount >= kMaxPointLights) break;
        const Light* l = by.light;
        const float k = l->intensityAt(t) * by.share;
        // Skips a blinking light in its dark half, and a NaN strength, without using up one of the
        // slots.
        if (!(k > 0.f)) continue;
        points[pointCount++] = {l->transform().position(), Color{l->color.r * k, l->color.g * k, l->color.b * k, 1.f},
                                l->range};
    }
}

FrameView FrameView::viewModel() const {
    FrameView v = *this;
    v.fieldOfView = camera->viewModelFieldOfView;
    v.viewProj = camera->viewModelProjectionMatrix(aspect) * view;
    return v;
}

}  // namespace lw
