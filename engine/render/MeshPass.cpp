/*
 * Draws batches of instanced meshes with one shader program. The constructor compiles it and needs
 * a current GL context; draw sets the frame's state and uniforms once, then switches texture,
 * lighting and glow per batch. It relies on MeshBatches handing over opaque batches before
 * transparent ones. Named textures are made by texture() when first asked for and kept in
 * textures_ as long as the pass lives.
 */
#include "engine/render/MeshPass.h"

#include <vector>

#include "engine/render/Gl.h"

#include "engine/render/FrameView.h"
#include "engine/render/GpuMeshes.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextureArt.h"

namespace lw {

namespace {

// The inputs aPos, aNormal, iM0 to iM3 and iColor are not declared here: they come from
// GpuMeshes::kVertexInputs, put in front of this text. For the normal, an x scale of 2 divides by
// 4 and then multiplies by 2, leaving the needed half. Its length is not 1, so the fragment shader
// normalises it.
const char* kVertex = R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vShadow = uLightViewProj * w;
    // The inverse transpose of a rotation times a scale, without inverting per vertex:
    // divide by each axis' squared length. (Exact unless a parent's uneven scale shears.)
    mat3 r = mat3(m);
    vNormal = r * (aNormal / vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2])));
    vColor = iColor;
    gl_Position = uViewProj * w;
}
)";

// A point outside the shadow map counts as lit, and the small depth offset keeps surfaces from
// shadowing themselves. The highlight is scaled by diff, so it vanishes in shadow; point lights
// ignore the shadow map. A point light of range 8 gives a quarter of its strength at distance 4
// (0.5 squared). Fog from 20 to 60 with density 0.8 covers 0.4 of the colour at distance 40. Glow
// is mixed in after the fog, so at 1 the base colour shows unchanged.
const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadows;
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;          // start, end, density
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform int uUseTexture;
uniform int uUnlit;
uniform float uGlow;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 base = vColor;
    vec3 n = normalize(vNormal);
    if (uUseTexture == 1) {
        // Planar mapping in world space, two metres a tile, so textures do not stretch with
        // an object's scale.
        vec3 a = abs(n);
        vec2 uv = a.y > a.x && a.y > a.z ? vWorld.xz : (a.x > a.z ? vWorld.zy : vWorld.xy);
        base *= texture(uTexture, uv * 0.5);
    }
    vec3 c;
    if (uUnlit == 1) {
        c = base.rgb;
    } else {
        vec3 l = -normalize(uLightDir);
        float diff = max(dot(n, l), 0.0);
        if (uShadows == 1 && diff > 0.0) {
            vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
            if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
                // One tap: the map's linear compare filter already blends four texels.
                diff *= texture(uShadowMap, vec3(s.xy, s.z - 0.0015));
            }
        }
        // Sky above, ground bounce below: shaded sides are not flat.
        vec3 amb = uAmbient * (0.8 + 0.2 * n.y);
        vec3 v = normalize(uCameraPos - vWorld);
        float specular = pow(max(dot(n, normalize(l + v)), 0.0), 32.0) * 0.15 * diff;
        // Lamps, fires and warning lights: a soft fall-off to nothing at their range.
        vec3 points = vec3(0.0);
        for (int i = 0; i < 4; ++i) {
            if (i >= uPointCount) break;
            vec3 toLight = uPointPos[i] - vWorld;
            float dl = length(toLight);
            float k = clamp(1.0 - dl / uPointRange[i], 0.0, 1.0);
            points += uPointColor[i] * (k * k) * max(dot(n, toLight / max(dl, 0.001)), 0.0);
        }
        c = base.rgb * (amb + uLightColor * diff + points) + uLightColor * specular;
        float d = length(uCameraPos - vWorld);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
        c = mix(c, uFogColor, f);
        c = mix(c, base.rgb, uGlow);
    }
    fragColor = vec4(c, base.a);
}
)";

// One opaque white texel, bound for batches without a texture name. The shader skips the lookup
// for them.
const unsigned char kWhite[4] = {255, 255, 255, 255};

}  // namespace

MeshPass::MeshPass(Log& log) : program_(std::string(GpuMeshes::kVertexInputs) + kVertex, kFragment, log), white_(1, 1, kWhite, false, false) {
    // The driver's first mipmapped texture costs a one-off setup far above any later one
    // (some 140 ms of the Debug build on the software rasteriser): paid here, at start-up,
    // before anything is shown, rather than in the frame of a level's first texture.
    const std::vector<uint8_t> blank(static_cast<size_t>(TextureArt::kSize) * TextureArt::kSize * 4u, 255);
    // Destroyed when the constructor ends and never put in textures_, so hasTexture is still false
    // for every name afterwards.
    GlTexture warm(TextureArt::kSize, TextureArt::kSize, blank.data(), true, true);
}

// A name is drawn and uploaded once; later calls return the same id. The first call does that work
// on the spot, even in the middle of draw.
unsigned MeshPass::texture(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.id();
    auto px = TextureArt::draw(name);
    return textures_.emplace(name, GlTexture(TextureArt::kSize, TextureArt::kSize, px.data(), true, true))
        .first->second.id();
}

void MeshPass::draw(const FrameView& v, const MeshBatches& batches, GpuMeshes& meshes, unsigned shadowMap,
                    bool shadows, const Mat4& lightViewProj, RenderStats& stats) {
    const Vec3 dir = v.lightDirection, camPos = v.cameraPosition;
    const Color lc = v.lightColor, amb = v.ambient, fog = v.fogColor;
    const float li = v.lightIntensity;
    // Solid meshes first, unblended and writing depth, whatever ran before: the view model is
    // drawn right after the world's particles, which leave blending on (additive for glows).
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface at exactly the depth already stored still be drawn.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our world is left-handed; its mirror image in GL turns outward faces clockwise.
    glFrontFace(GL_CW);
    // Must come before the uniforms below, since glUniform calls write to the program in use.
    program_.use();
    glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE, v.viewProj.m.data());
    glUniform3f(program_.uniform("uLightDir"), dir.x, dir.y, dir.z);
    // Intensity is multiplied in here, so the shader needs no uniform for it. The ambient colour
    // is not scaled by it.
    glUniform3f(program_.uniform("uLightColor"), lc.r * li, lc.g * li, lc.b * li);
    glUniform3f(program_.uniform("uAmbient"), amb.r, amb.g, amb.b);
    glUniform3f(program_.uniform("uCameraPos"), camPos.x, camPos.y, camPos.z);
    glUniform3f(program_.uniform("uFogColor"), fog.r, fog.g, fog.b);
    glUniform3f(program_.uniform("uFog"), v.fogStart, v.fogEnd, v.fogDensity);
    glUniform1i(program_.uniform("uPointCount"), v.pointCount);
    // Array elements are set by name, such as uPointPos[2]. The shader's arrays hold four, so
    // pointCount must not exceed that.
    for (int i = 0; i < v.pointCount; ++i) {
        const std::string at = "[" + std::to_string(i) + "]";
        const FrameView::PointLight& p = v.points[i];
        glUniform3f(program_.uniform(("uPointPos" + at).c_str()), p.position.x, p.position.y, p.position.z);
        glUniform3f(program_.uniform(("uPointColor" + at).c_str()), p.color.r, p.color.g, p.color.b);
        glUniform1f(program_.uniform(("uPointRange" + at).c_str()), p.range);
    }
    // Samplers take a texture unit number, not a texture id. The two need different units because
    // GL refuses to draw when samplers of different types share one.
    glUniform1i(program_.uniform("uTexture"), 0);
    glUniform1i(program_.uniform("uShadowMap"), 1);
    glUniform1i(program_.uniform("uShadows"), shadows ? 1 : 0);
    glUniformMatrix4fv(program_.uniform("uLightViewProj"), 1, GL_FALSE, lightViewProj.m.data());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    // Unit 0 stays active for the loop below, so binding a batch's texture there leaves the shadow
    // map on unit 1 in place.
    glActiveTexture(GL_TEXTURE0);

    bool blending = false;
    batches.forEach([&](const MeshBatches::Key& key, const std::vector<MeshInstance>& list) {
        // Happens at most once, at the first transparent batch, and is not undone: an opaque batch
        // after it would be blended and leave no depth. Blended batches are still tested against
        // the opaque depth, but follow key order, not distance.
        if (key.transparent && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        glUniform1i(program_.uniform("uUseTexture"), key.texture.empty() ? 0 : 1);
        glUniform1i(program_.uniform("uUnlit"), key.unlit ? 1 : 0);
        // Back from hundredths to a share: 35 becomes 0.35.
        glUniform1f(program_.uniform("uGlow"), static_cast<float>(key.glow) / 100.f);
        // The id is worked out before the bind, so a texture created here for the first time is
        // also the one left bound.
        glBindTexture(GL_TEXTURE_2D, key.texture.empty() ? white_.id() : texture(key.texture));
        stats.triangles += static_cast<long long>(meshes.draw(key.mesh, list));
        stats.drawCalls++;
        stats.instances += static_cast<int>(list.size());
    });
    // Blending and depth writing are left as the last batch set them, so whatever draws next has
    // to choose its own, as ParticlePass::draw does.
    glDisable(GL_CULL_FACE);
}

}  // namespace lw
