/*
 * Renders scene depth from the light's side into a square depth texture and returns the matrix
 * that takes world positions into that picture. The constructor builds the texture and framebuffer
 * once and records whether the GPU accepts them; draw then refills the map on each call. Callers
 * should check availability first, since draw does not.
 */
#include "engine/render/ShadowPass.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/FrameView.h"
#include "engine/render/GpuMeshes.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/RenderStats.h"

namespace lw {

namespace {

const char* kVertex = R"(
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

const char* kFragment = R"(
void main() {}
)";

}  // namespace

ShadowPass::ShadowPass(Log& log) : program_(std::string(GpuMeshes::kVertexInputs) + kVertex, kFragment, log) {
    glGenTextures(1, &map_);
    glBindTexture(GL_TEXTURE_2D, map_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The hardware compare filters four texels into one soft tap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map_, 0);
    // There is no colour attachment, so colour drawing and reading are both switched off for this
    // framebuffer.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    available_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!available_) log.warning("[Renderer] no shadow map on this GPU; drawing without shadows");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowPass::~ShadowPass() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &map_);
}

Mat4 ShadowPass::draw(const FrameView& v, const MeshBatches& batches, GpuMeshes& meshes, RenderStats& stats) {
    const Vec3 dir = v.lightDirection;
    // The covered square is centred 0.8 radius ahead of the camera. A shadowDistance of 50 gives
    // radius 25 and a centre 20 units ahead, so along the view it reaches from 5 behind to 45 in
    // front.
    float radius = std::max(v.light->shadowDistance, 1.f) * 0.5f;
    Vec3 centre = v.cameraPosition + (v.cameraRotation * Vec3::forward()) * radius * 0.8f;
    // Looking almost straight up or down, the usual up vector is nearly parallel to the light and
    // fixes no orientation, so forward replaces it.
    Quat lq = Quat::lookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
    // The z flip suits GL, whose view looks down negative z. The eye sits 80 units back from the
    // centre, so the 1 to 200 depth range runs from 79 before it to 120 beyond.
    Mat4 lightView = Mat4::scale({1.f, 1.f, -1.f}) * Mat4::rigidInverse(centre - dir * 80.f, lq);
    Mat4 lightViewProj = Mat4::ortho(-radius, radius, -radius, radius, 1.f, 200.f) * lightView;
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kSize, kSize);
    // glClear obeys the depth mask, so writes must be enabled before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Back faces into the map and a slope bias: no acne on the lit sides.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    program_.use();
    glUniformMatrix4fv(program_.uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj.m.data());
    batches.forEach([&](const MeshBatches::Key& key, const std::vector<MeshInstance>& list) {
        if (key.transparent || key.unlit) return;
        meshes.draw(key.mesh, list);
        stats.drawCalls++;
    });
    // Front-face culling and the depth settings stay in force after the return.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, v.width, v.height);
    return lightViewProj;
}

}  // namespace lw
