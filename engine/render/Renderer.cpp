#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/Mat4.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureArt.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace lw {

namespace {

// One source for desktop GL 3.3 and GL ES 3.0: only the first line differs.
const char* kDesktopHeader = "#version 330 core\n";
const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

const char* kSceneVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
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

const char* kSceneFs = R"(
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
uniform int uUseTexture;
uniform int uUnlit;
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
        c = base.rgb * (amb + uLightColor * diff) + uLightColor * specular;
        float d = length(uCameraPos - vWorld);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, base.a);
}
)";

const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

const char* kShadowFs = R"(
void main() {}
)";

// A triangle over the whole screen; each pixel looks along its own view direction.
const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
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

const char* kParticleVs = R"(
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

const char* kParticleFs = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = clamp(1.0 - r, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a * (3.0 - 2.0 * a));
}
)";

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

struct Instance {
    float m[16];
    float color[4];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0, instances = 0;
    GLsizei indexCount = 0;
};

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint u(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

struct UiVertex {
    float x, y, u, v, r, g, b, a;
};

struct ParticleVertex {
    float x, y, z, r, g, b, a, u, v;
};

struct GlyphKey {
    bool bold;
    int px;
    uint32_t cp;
    bool operator<(const GlyphKey& o) const {
        return std::tie(bold, px, cp) < std::tie(o.bold, o.px, o.cp);
    }
};
struct GlyphSlot {
    int x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0;
};

Mat4 worldMatrix(const SceneObject& o) {
    const Transform& t = o.transform();
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    return o.parent() ? worldMatrix(*o.parent()) * local : local;
}

}  // namespace

struct Renderer::Impl {
    bool ready = false;
    bool es = false;
    Program scene, particles, ui, sky, shadow;
    GLuint skyVao = 0;
    static constexpr int kShadowSize = 2048;
    GLuint shadowFbo = 0, shadowMap = 0;
    bool shadowsOk = false;
    GpuMesh meshes[5];
    std::map<std::string, GLuint> textures;
    GLuint white = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    // Glyphs of every size in one atlas, packed in shelves; refilled from scratch when full.
    static constexpr int kAtlas = 1024;
    GLuint atlas = 0;
    std::map<GlyphKey, GlyphSlot> glyphs;
    int shelfX = 1, shelfY = 1, shelfH = 0;
    std::map<std::string, GLuint> sprites;  // "name@WxH"
    std::vector<UiVertex> uiBatch;
    GLuint uiTexture = 0;
    bool uiAlphaOnly = false;
    int screenW = 0, screenH = 0;
    Stats* stats = nullptr;
    bool warnedFont = false;

    GLuint compile(GLenum type, const char* src, World& w) {
        GLuint s = glCreateShader(type);
        std::string full = std::string(es ? kEsHeader : kDesktopHeader) + src;
        const char* p = full.c_str();
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            w.log().error(std::string("[Renderer] shader does not compile: ") + log);
        }
        return s;
    }
    Program link(const char* vs, const char* fs, World& w) {
        Program p;
        p.id = glCreateProgram();
        GLuint v = compile(GL_VERTEX_SHADER, vs, w), f = compile(GL_FRAGMENT_SHADER, fs, w);
        glAttachShader(p.id, v);
        glAttachShader(p.id, f);
        glLinkProgram(p.id);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            w.log().error(std::string("[Renderer] shaders do not link: ") + log);
        }
        glDeleteShader(v);
        glDeleteShader(f);
        return p;
    }

    GpuMesh upload(const MeshData& d) {
        GpuMesh g;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        std::vector<float> v;
        v.reserve(d.positions.size() * 6);
        for (size_t i = 0; i < d.positions.size(); ++i) {
            v.insert(v.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z});
            v.insert(v.end(), {d.normals[i].x, d.normals[i].y, d.normals[i].z});
        }
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glGenBuffers(1, &g.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(d.indices.size());
        glGenBuffers(1, &g.instances);
        glBindBuffer(GL_ARRAY_BUFFER, g.instances);
        for (GLuint k = 0; k < 5; ++k) {
            glEnableVertexAttribArray(2 + k);
            glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(static_cast<size_t>(k) * 4 * sizeof(float)));
            glVertexAttribDivisor(2 + k, 1);
        }
        glBindVertexArray(0);
        return g;
    }

    GLuint makeTexture(int w, int h, const void* rgba, bool repeat, bool mipmaps) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        return t;
    }

    void init(World& w) {
        es = !epoxy_is_desktop_gl();
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        w.log().info(std::string("[Renderer] ") + (version ? version : "unknown GL"));
        scene = link(kSceneVs, kSceneFs, w);
        particles = link(kParticleVs, kParticleFs, w);
        ui = link(kUiVs, kUiFs, w);
        sky = link(kSkyVs, kSkyFs, w);
        glGenVertexArrays(1, &skyVao);
        shadow = link(kShadowVs, kShadowFs, w);
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowsOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!shadowsOk) w.log().warning("[Renderer] no shadow map on this GPU; drawing without shadows");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (int k = 0; k < 5; ++k) meshes[k] = upload(MeshData::primitive(static_cast<PrimitiveMesh>(k)));
        const uint8_t px[4] = {255, 255, 255, 255};
        white = makeTexture(1, 1, px, false, false);

        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        glGenBuffers(1, &particleVbo);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(7 * sizeof(float)));

        glGenVertexArrays(1, &uiVao);
        glBindVertexArray(uiVao);
        glGenBuffers(1, &uiVbo);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
        glBindVertexArray(0);

        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        std::vector<uint8_t> zero(static_cast<size_t>(kAtlas) * kAtlas, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Glyphs are drawn at their own size on whole pixels: nearest keeps them sharp.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        ready = true;
    }

    void release() {
        if (!ready) return;
        for (auto& m : meshes) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
            glDeleteBuffers(1, &m.instances);
            glDeleteVertexArrays(1, &m.vao);
        }
        for (auto& [k, t] : textures) glDeleteTextures(1, &t);
        for (auto& [k, t] : sprites) glDeleteTextures(1, &t);
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &atlas);
        glDeleteBuffers(1, &particleVbo);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &uiVbo);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteProgram(scene.id);
        glDeleteProgram(particles.id);
        glDeleteProgram(ui.id);
        glDeleteProgram(sky.id);
        glDeleteProgram(shadow.id);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowMap);
        glDeleteVertexArrays(1, &skyVao);
        ready = false;
    }

    GLuint texture(const std::string& name) {
        auto it = textures.find(name);
        if (it != textures.end()) return it->second;
        auto px = TextureArt::draw(name);
        GLuint t = makeTexture(TextureArt::kSize, TextureArt::kSize, px.data(), true, true);
        textures.emplace(name, t);
        return t;
    }

    // --- UI batch ---
    void flushUi() {
        if (uiBatch.empty()) return;
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glUniform1i(ui.u("uAlphaOnly"), uiAlphaOnly ? 1 : 0);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBatch.size() * sizeof(UiVertex)), uiBatch.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiBatch.size()));
        stats->drawCalls++;
        stats->uiQuads += static_cast<int>(uiBatch.size() / 6);
        uiBatch.clear();
    }
    void quad(GLuint tex, bool alphaOnly, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
              float v1, Color c) {
        if (tex != uiTexture || alphaOnly != uiAlphaOnly) {
            flushUi();
            uiTexture = tex;
            uiAlphaOnly = alphaOnly;
        }
        UiVertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a},
            cc{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, d{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
        uiBatch.insert(uiBatch.end(), {a, b, cc, a, cc, d});
    }

    GLuint sprite(const std::string& name, int w, int h) {
        std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h);
        auto it = sprites.find(key);
        if (it != sprites.end()) return it->second;
        if (sprites.size() > 256) {  // sizes that change every frame (a tween) must not pile up
            flushUi();
            for (auto& [k, t] : sprites) glDeleteTextures(1, &t);
            sprites.clear();
        }
        auto px = Sprites::draw(name, w, h);
        GLuint t = makeTexture(w, h, px.data(), false, false);
        sprites.emplace(key, t);
        return t;
    }

    const GlyphSlot* glyph(const Font& font, bool bold, int px, uint32_t cp) {
        GlyphKey key{bold, px, cp};
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return &it->second;
        Font::Bitmap b = font.rasterize(cp, static_cast<float>(px));
        if (b.width + 2 > kAtlas || b.height + 2 > kAtlas) return nullptr;
        if (shelfX + b.width + 1 > kAtlas) {
            shelfX = 1;
            shelfY += shelfH + 1;
            shelfH = 0;
        }
        if (shelfY + b.height + 1 > kAtlas) {
            // Full: start again. What is batched still points at the old glyphs, so draw it first.
            flushUi();
            glyphs.clear();
            shelfX = shelfY = 1;
            shelfH = 0;
        }
        GlyphSlot s{shelfX, shelfY, b.width, b.height, b.xoff, b.yoff};
        if (b.width > 0 && b.height > 0) {
            glBindTexture(GL_TEXTURE_2D, atlas);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, s.x, s.y, b.width, b.height, GL_RED, GL_UNSIGNED_BYTE, b.alpha.data());
            glBindTexture(GL_TEXTURE_2D, uiTexture);
        }
        shelfX += b.width + 1;
        shelfH = std::max(shelfH, b.height);
        return &glyphs.emplace(key, s).first->second;
    }
};

Renderer::Renderer(World& world, Window& window) : world_(world), window_(window), impl_(std::make_unique<Impl>()) {
    impl_->stats = &stats_;
    impl_->init(world_);
    if (ScreenCapture* sc = ScreenCapture::of(world_))
        sc->setBackend([this](const std::string& path, int m) { return capture(path, m); });
}

Renderer::~Renderer() {
    if (ScreenCapture* sc = ScreenCapture::of(world_)) sc->setBackend({});
    impl_->release();
}

void Renderer::onPhase(FramePhase phase) {
    if (phase != FramePhase::Presentation) return;
    int w = window_.drawableWidth(), h = window_.drawableHeight();
    if (w <= 0 || h <= 0) return;  // minimised
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawFrame(w, h, 1.f);
    // Captures asked for during this frame see exactly this frame.
    if (ScreenCapture* sc = ScreenCapture::of(world_)) sc->flush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_.swap();
}

void Renderer::drawFrame(int width, int height, float uiScale) {
    Impl& I = *impl_;
    stats_ = {};
    glViewport(0, 0, width, height);
    Camera* cam = Camera::main(world_);
    Color clear = cam ? cam->clearColor : Color{0.08f, 0.09f, 0.11f, 1.f};
    glClearColor(clear.r, clear.g, clear.b, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        Mat4 viewProj = cam->projectionMatrix(aspect) * cam->viewMatrix();
        Light* light = world_.findFirst<Light>();
        Vec3 dir = light ? light->transform().forward() : Vec3{0.35f, -0.8f, 0.45f}.normalized();
        Color lc = light ? light->color : Color{1.f, 0.96f, 0.88f, 1.f};
        float li = light ? light->intensity : 1.f;
        Color amb = light ? light->ambient : Color{0.36f, 0.38f, 0.42f, 1.f};
        Color fog = light ? light->fogColor : clear;
        float fogStart = light ? light->fogStart : 25.f, fogEnd = light ? light->fogEnd : 120.f;
        float fogDensity = light ? light->fogDensity : 1.f;
        Vec3 camPos = cam->transform().position();

        if (cam->sky) {
            Quat q = cam->transform().rotation();
            float ty = std::tan(cam->fieldOfView * 0.5f * Quat::kDegToRad), tx = ty * aspect;
            Vec3 f = q * Vec3::forward(), r = q * Vec3::right() * tx, u = q * Vec3::up() * ty;
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glUseProgram(I.sky.id);
            glUniform3f(I.sky.u("uForward"), f.x, f.y, f.z);
            glUniform3f(I.sky.u("uRight"), r.x, r.y, r.z);
            glUniform3f(I.sky.u("uUp"), u.x, u.y, u.z);
            glUniform3f(I.sky.u("uHorizon"), clear.r, clear.g, clear.b);
            glUniform3f(I.sky.u("uLightDir"), dir.x, dir.y, dir.z);
            glUniform3f(I.sky.u("uLightColor"), lc.r * li, lc.g * li, lc.b * li);
            glBindVertexArray(I.skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            stats_.drawCalls++;
            glDepthMask(GL_TRUE);
        }

        // Batches: one instanced draw per mesh, texture, lighting and opacity.
        struct Key {
            int mesh;
            std::string texture;
            bool unlit;
            bool transparent;
            bool operator<(const Key& o) const {
                return std::tie(transparent, mesh, texture, unlit) < std::tie(o.transparent, o.mesh, o.texture, o.unlit);
            }
        };
        std::map<Key, std::vector<Instance>> batches;
        for (MeshRenderer* mr : world_.findAll<MeshRenderer>()) {
            if (!mr->enabled()) continue;
            Instance inst{};
            Mat4 m = worldMatrix(mr->object());
            std::copy(m.m.begin(), m.m.end(), inst.m);
            inst.color[0] = mr->color.r;
            inst.color[1] = mr->color.g;
            inst.color[2] = mr->color.b;
            inst.color[3] = mr->color.a;
            std::string tex = TextureArt::exists(mr->texture.name) ? mr->texture.name : std::string();
            batches[{static_cast<int>(mr->mesh), tex, mr->unlit, mr->color.a < 0.999f}].push_back(inst);
        }
        // The sun's depth picture of the meshes around the view, for shadows.
        bool shadows = light && light->shadows && I.shadowsOk;
        Mat4 lightViewProj;
        if (shadows) {
            float radius = std::max(light->shadowDistance, 1.f) * 0.5f;
            Vec3 centre = camPos + cam->transform().forward() * radius * 0.8f;
            Quat lq = Quat::lookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
            Mat4 lightView = Mat4::scale({1.f, 1.f, -1.f}) * Mat4::rigidInverse(centre - dir * 80.f, lq);
            lightViewProj = Mat4::ortho(-radius, radius, -radius, radius, 1.f, 200.f) * lightView;
            GLint target = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
            glBindFramebuffer(GL_FRAMEBUFFER, I.shadowFbo);
            glViewport(0, 0, Impl::kShadowSize, Impl::kShadowSize);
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
            glUseProgram(I.shadow.id);
            glUniformMatrix4fv(I.shadow.u("uLightViewProj"), 1, GL_FALSE, lightViewProj.m.data());
            for (auto& [key, list] : batches) {
                if (key.transparent || key.unlit) continue;
                GpuMesh& g = I.meshes[key.mesh];
                glBindVertexArray(g.vao);
                glBindBuffer(GL_ARRAY_BUFFER, g.instances);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
                             GL_STREAM_DRAW);
                glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(list.size()));
                stats_.drawCalls++;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            glViewport(0, 0, width, height);
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Our world is left-handed; its mirror image in GL turns outward faces clockwise.
        glFrontFace(GL_CW);
        glUseProgram(I.scene.id);
        glUniformMatrix4fv(I.scene.u("uViewProj"), 1, GL_FALSE, viewProj.m.data());
        glUniform3f(I.scene.u("uLightDir"), dir.x, dir.y, dir.z);
        glUniform3f(I.scene.u("uLightColor"), lc.r * li, lc.g * li, lc.b * li);
        glUniform3f(I.scene.u("uAmbient"), amb.r, amb.g, amb.b);
        glUniform3f(I.scene.u("uCameraPos"), camPos.x, camPos.y, camPos.z);
        glUniform3f(I.scene.u("uFogColor"), fog.r, fog.g, fog.b);
        glUniform3f(I.scene.u("uFog"), fogStart, fogEnd, fogDensity);
        glUniform1i(I.scene.u("uTexture"), 0);
        glUniform1i(I.scene.u("uShadowMap"), 1);
        glUniform1i(I.scene.u("uShadows"), shadows ? 1 : 0);
        glUniformMatrix4fv(I.scene.u("uLightViewProj"), 1, GL_FALSE, lightViewProj.m.data());
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, I.shadowMap);
        glActiveTexture(GL_TEXTURE0);

        bool blending = false;
        for (auto& [key, list] : batches) {
            if (key.transparent && !blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                blending = true;
            }
            GpuMesh& g = I.meshes[key.mesh];
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.instances);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
                         GL_STREAM_DRAW);
            glUniform1i(I.scene.u("uUseTexture"), key.texture.empty() ? 0 : 1);
            glUniform1i(I.scene.u("uUnlit"), key.unlit ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, key.texture.empty() ? I.white : I.texture(key.texture));
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(list.size()));
            stats_.drawCalls++;
            stats_.instances += static_cast<int>(list.size());
        }
        glDisable(GL_CULL_FACE);

        // Particles: camera-facing quads, painted ones then glowing ones.
        Quat cq = cam->transform().rotation();
        Vec3 right = cq * Vec3::right(), up = cq * Vec3::up();
        std::vector<ParticleVertex> normal, additive;
        for (ParticleSystem* ps : world_.findAll<ParticleSystem>()) {
            if (!ps->enabled()) continue;
            auto& out = ps->additive ? additive : normal;
            for (const auto& p : ps->particles()) {
                Color c = ps->colorAt(p);
                float s = ps->sizeAt(p) * 0.5f;
                Vec3 r = right * s, u = up * s;
                Vec3 a = p.position - r - u, b = p.position + r - u, cc = p.position + r + u, d = p.position - r + u;
                ParticleVertex va{a.x, a.y, a.z, c.r, c.g, c.b, c.a, 0, 0}, vb{b.x, b.y, b.z, c.r, c.g, c.b, c.a, 1, 0},
                    vc{cc.x, cc.y, cc.z, c.r, c.g, c.b, c.a, 1, 1}, vd{d.x, d.y, d.z, c.r, c.g, c.b, c.a, 0, 1};
                out.insert(out.end(), {va, vb, vc, va, vc, vd});
            }
        }
        if (!normal.empty() || !additive.empty()) {
            glUseProgram(I.particles.id);
            glUniformMatrix4fv(I.particles.u("uViewProj"), 1, GL_FALSE, viewProj.m.data());
            glBindVertexArray(I.particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, I.particleVbo);
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            for (int pass = 0; pass < 2; ++pass) {
                auto& list = pass == 0 ? normal : additive;
                if (list.empty()) continue;
                if (pass == 0) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                else glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(ParticleVertex)),
                             list.data(), GL_STREAM_DRAW);
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.size()));
                stats_.drawCalls++;
                stats_.particles += static_cast<int>(list.size() / 6);
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }

    // The UI, over everything, in screen pixels (y up) of the output picture.
    UiSystem* uiSys = world_.service<UiSystem>();
    if (!uiSys) return;
    auto elements = uiSys->layout();
    if (elements.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(I.ui.id);
    glUniform2f(I.ui.u("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(I.ui.u("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(I.uiVao);
    I.uiTexture = I.white;
    I.uiAlphaOnly = false;
    for (const auto& el : elements) {
        SceneObject& o = *el.object;
        Rect r = el.rect.scaled(uiScale);
        // A disabled button dims everything on it, not only its own picture.
        float dim = 1.f;
        for (SceneObject* p = o.parent(); p; p = p->parent())
            if (Button* b = p->getComponent<Button>(); b && !b->interactable) dim = 0.5f;
        Button* ownButton = o.getComponent<Button>();
        for (Image* img : o.getComponents<Image>()) {
            if (!img->enabled()) continue;
            Color c = img->color;
            if (ownButton && ownButton->enabled()) {
                Color t = ownButton->stateTint();
                c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
            }
            c.a *= dim;
            if (c.a <= 0.f) continue;
            float x0 = std::round(r.min.x), y0 = std::round(r.min.y), x1 = std::round(r.max.x), y1 = std::round(r.max.y);
            if (img->preserveAspect && !img->sprite.empty()) {
                float side = std::min(x1 - x0, y1 - y0);
                float cx = std::round((x0 + x1) * 0.5f), cy = std::round((y0 + y1) * 0.5f);
                x0 = cx - std::round(side * 0.5f);
                x1 = x0 + side;
                y0 = cy - std::round(side * 0.5f);
                y1 = y0 + side;
            }
            int pw = static_cast<int>(x1 - x0), ph = static_cast<int>(y1 - y0);
            if (pw <= 0 || ph <= 0) continue;
            if (img->sprite.empty() || !Sprites::exists(img->sprite) || img->sprite == "rect")
                I.quad(I.white, false, x0, y0, x1, y1, 0, 0, 1, 1, c);
            else
                I.quad(I.sprite(img->sprite, std::min(pw, 2048), std::min(ph, 2048)), false, x0, y0, x1, y1, 0, 0, 1, 1, c);
        }
        for (Text* txt : o.getComponents<Text>()) {
            if (!txt->enabled() || txt->text.empty()) continue;
            Font& font = txt->bold ? Font::bold(world_.content()) : Font::regular(world_.content());
            if (!font.ok()) {
                if (!I.warnedFont) world_.log().error("[Renderer] cannot read the font " + font.path() + ": " + font.error());
                I.warnedFont = true;
                continue;
            }
            int px = static_cast<int>(std::lround(txt->fontSize * el.scale * uiScale));
            if (px < 1) continue;
            Color c = txt->color;
            c.a *= dim;
            Color sc = txt->shadowColor;
            sc.a *= dim * c.a;
            float off = std::max(1.f, std::round(static_cast<float>(px) * 0.06f));
            auto glyphs = font.layout(txt->text, static_cast<float>(px), r, txt->alignment);
            for (int pass = txt->shadow ? 0 : 1; pass < 2; ++pass) {
                float dx = pass == 0 ? off : 0.f, dy = pass == 0 ? -off : 0.f;
                for (const auto& g : glyphs) {
                    if (g.codepoint == ' ') continue;
                    const GlyphSlot* s = I.glyph(font, txt->bold, px, g.codepoint);
                    if (!s || s->w == 0) continue;
                    float x0 = g.x + dx + static_cast<float>(s->xoff), y1 = g.y + dy - static_cast<float>(s->yoff);
                    float x1 = x0 + static_cast<float>(s->w), y0 = y1 - static_cast<float>(s->h);
                    const float inv = 1.f / static_cast<float>(Impl::kAtlas);
                    // Atlas rows run top down; the quad's top edge takes the glyph's first row.
                    I.quad(I.atlas, true, x0, y0, x1, y1, static_cast<float>(s->x) * inv,
                           static_cast<float>(s->y + s->h) * inv, static_cast<float>(s->x + s->w) * inv,
                           static_cast<float>(s->y) * inv, pass == 0 ? sc : c);
                }
            }
        }
    }
    I.flushUi();
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

bool Renderer::capture(const std::string& path, int multiplier) {
    int sw = window_.drawableWidth(), sh = window_.drawableHeight();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    int m = std::max(multiplier, 1);
    // Within the GPU's limit and a memory budget (the picture is read back whole): a mistyped
    // multiplier must not take gigabytes.
    constexpr long long kMaxPixels = 8192LL * 8192LL;
    auto fits = [&](int k) {
        return sw * k <= maxSize && sh * k <= maxSize && static_cast<long long>(sw * k) * (sh * k) <= kMaxPixels;
    };
    while (m > 1 && !fits(m)) --m;
    if (m != multiplier)
        world_.log().warning("[ScreenCapture] " + path + ": " + std::to_string(multiplier) +
                             " x the screen is too large to capture; saved at " + std::to_string(m) + " x");
    int w = sw * m, h = sh * m;
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<uint8_t> px;
    if (ok) {
        Stats keep = stats_;
        drawFrame(w, h, static_cast<float>(m));
        stats_ = keep;
        px.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // The picture is opaque whatever the UI's alpha did to the framebuffer.
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    if (!ok) {
        world_.log().error("[ScreenCapture] " + path + " not written: no offscreen picture of " + std::to_string(w) +
                           " x " + std::to_string(h));
        return false;
    }
    errno = 0;
    if (!ScreenCapture::writePng(path, w, h, px)) {
        world_.log().error("[ScreenCapture] cannot write " + path + ": " +
                           (errno ? std::strerror(errno) : "the image could not be encoded"));
        return false;
    }
    return true;
}

}  // namespace lw

// Window mode only: headless has no GL context to draw with.
LW_REGISTER_SERVICE(Renderer, 900, [](lw::World& w) {
    if (w.headless()) return;
    if (lw::Window* win = w.service<lw::Window>()) w.addService(std::make_unique<lw::Renderer>(w, *win));
});
