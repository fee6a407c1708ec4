/*
 * Turns particles into camera-facing quads on the CPU and draws them in up to two blended passes
 * per group. build refills the lists from the scene and must run before empty or draw can answer
 * for the frame; draw takes the same view, as the quads face its camera.
 */
#include "engine/render/ParticlePass.h"

#include "engine/render/Gl.h"

#include "engine/core/SceneObject.h"
#include "engine/render/FrameView.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderStats.h"

namespace lw {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fades from the middle to nothing at the quad's inscribed circle, along a smooth curve: halfway
// out, a = 0.5 gives 0.5. The corners lie beyond the circle and stay invisible.
const char* kFragment = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = clamp(1.0 - r, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a * (3.0 - 2.0 * a));
}
)";

}  // namespace

// Position, colour, corner (0..1 across the quad).
ParticlePass::ParticlePass(Log& log) : program_(kVertex, kFragment, log), quads_(sizeof(Vertex), {{3, 0}, {4, 3}, {2, 7}}) {}

void ParticlePass::build(const RenderScene& scene, const FrameView& view) {
    for (Lists* l : {&world_, &viewModel_}) {
        // Clearing keeps the vectors' memory for the next frame.
        l->painted.clear();
        l->glowing.clear();
    }
    const Quat cq = view.cameraRotation;
    const Vec3 right = cq * Vec3::right(), up = cq * Vec3::up();
    const int vm = scene.viewModelLayer();
    for (const ParticleSystem* ps : scene.particles()) {
        const SceneObject& o = ps->object();
        if (o.destroying()) continue;
        // A negative layer number means there is no view-model layer, and everything goes to the
        // world.
        Lists& group = vm >= 0 && o.layer() == vm ? viewModel_ : world_;
        auto& out = ps->additive ? group.glowing : group.painted;
        for (const auto& p : ps->particles()) {
            Color c = ps->colorAt(p);
            // Half the size, since corners are offset both ways: size 0.4 spans 0.2 to either
            // side.
            float s = ps->sizeAt(p) * 0.5f;
            Vec3 r = right * s, u = up * s;
            Vec3 a = p.position - r - u, b = p.position + r - u, cc = p.position + r + u, d = p.position - r + u;
            Vertex va{a.x, a.y, a.z, c.r, c.g, c.b, c.a, 0, 0}, vb{b.x, b.y, b.z, c.r, c.g, c.b, c.a, 1, 0},
                vc{cc.x, cc.y, cc.z, c.r, c.g, c.b, c.a, 1, 1}, vd{d.x, d.y, d.z, c.r, c.g, c.b, c.a, 0, 1};
            // Two triangles sharing the a-cc diagonal; draw divides by these six vertices to count
            // particles.
            out.insert(out.end(), {va, vb, vc, va, vc, vd});
        }
    }
}

bool ParticlePass::empty(Group g) const {
    const Lists& l = g == Group::World ? world_ : viewModel_;
    return l.painted.empty() && l.glowing.empty();
}

// Depth testing and culling are not set here but taken from the pass before; MeshPass::draw leaves
// testing on and culling off.
void ParticlePass::draw(const FrameView& view, Group g, RenderStats& stats) {
    if (empty(g)) return;
    Lists& l = lists(g);
    program_.use();
    glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE, view.viewProj.m.data());
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (int pass = 0; pass < 2; ++pass) {
        auto& list = pass == 0 ? l.painted : l.glowing;
        if (list.empty()) continue;
        // Painted particles come first, as they would cover glowing ones drawn earlier. They are
        // not sorted by distance.
        if (pass == 0) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        quads_.drawTriangles(list.data(), list.size());
        stats.drawCalls++;
        stats.particles += static_cast<int>(list.size() / 6);
    }
}

}  // namespace lw
