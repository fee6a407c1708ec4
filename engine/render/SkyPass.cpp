/*
 * Paints a procedural sky over the whole viewport with one triangle generated in the vertex
 * shader. The draw call turns the camera's rotation and field of view into three vectors, from
 * which the fragment shader rebuilds a view ray for each pixel and colours it by height and by
 * angle to the light.
 */
#include "engine/render/SkyPass.h"

#include "engine/core/DetMath.h"
#include "engine/render/Gl.h"

#include <cmath>

#include "engine/render/FrameView.h"
#include "engine/render/RenderStats.h"

namespace lw {

namespace {

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), which covers the whole -1 to 1 square
// without a diagonal seam.
const char* kVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;  // scaled by the half-width of the view at distance 1
uniform vec3 uUp;     // scaled by the half-height
uniform vec3 uHorizon;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    vec3 zenith = uHorizon * vec3(0.55, 0.68, 0.92);
    float t = smoothstep(0.0, 0.65, d.y);
    vec3 c = mix(uHorizon, zenith, t);
    if (d.y < 0.0) c = uHorizon * (1.0 - 0.15 * smoothstep(0.0, 0.3, -d.y));
    float sun = max(dot(d, -normalize(uLightDir)), 0.0);
    c += uLightColor * (pow(sun, 600.0) * 0.9 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace

// The vertex array holds no attributes; a core profile still requires one to be bound for drawing.
SkyPass::SkyPass(Log& log) : program_(kVertex, kFragment, log) { glGenVertexArrays(1, &vao_); }

SkyPass::~SkyPass() { glDeleteVertexArrays(1, &vao_); }

void SkyPass::draw(const FrameView& v, RenderStats& stats) {
    const Quat q = v.cameraRotation;
    // The field of view is vertical and in degrees: 60 with aspect 2 gives ty about 0.577 and tx
    // about 1.155.
    float ty = DetMath::tan(v.fieldOfView * 0.5f * Quat::kDegToRad), tx = ty * v.aspect;
    Vec3 f = q * Vec3::forward(), r = q * Vec3::right() * tx, u = q * Vec3::up() * ty;
    const Vec3 dir = v.lightDirection;
    const Color lc = v.lightColor;
    const float li = v.lightIntensity;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    program_.use();
    glUniform3f(program_.uniform("uForward"), f.x, f.y, f.z);
    glUniform3f(program_.uniform("uRight"), r.x, r.y, r.z);
    glUniform3f(program_.uniform("uUp"), u.x, u.y, u.z);
    glUniform3f(program_.uniform("uHorizon"), v.horizon.r, v.horizon.g, v.horizon.b);
    glUniform3f(program_.uniform("uLightDir"), dir.x, dir.y, dir.z);
    glUniform3f(program_.uniform("uLightColor"), lc.r * li, lc.g * li, lc.b * li);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls++;
    // Depth writes come back on here, but depth testing stays off for whatever is drawn next.
    glDepthMask(GL_TRUE);
}

}  // namespace lw
