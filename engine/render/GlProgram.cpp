/*
 * Builds a GL program from two shader sources and caches its uniform locations. The constructor
 * compiles both through compile(), which puts the header for the current context in front, then
 * links; check() serves both stages and only logs, so construction always completes.
 */
#include "engine/render/GlProgram.h"

#include "engine/render/Gl.h"

#include "engine/core/Log.h"

namespace lw {

namespace {

// One source for desktop GL 3.3 and GL ES 3.0: only the first line differs.
const char* kDesktopHeader = "#version 330 core\n";
// ES fragment shaders have no default float precision, so it is declared here for all sources.
const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Logs the info log of a shader or program whose compile or link failed.
template <class GetIv, class GetLog>
void check(GLuint id, GLenum status, GetIv getIv, GetLog getLog, const char* what, Log& log) {
    // Shader and program queries share a signature, so the caller passes the matching pair. A log
    // longer than the buffer is cut to 2047 characters.
    GLint ok = 0;
    getIv(id, status, &ok);
    if (ok) return;
    char text[2048];
    getLog(id, sizeof text, nullptr, text);
    log.error(std::string("[Renderer] ") + what + text);
}

GLuint compile(GLenum type, const std::string& src, Log& log) {
    GLuint s = glCreateShader(type);
    // GLSL wants #version first, so the sources passed in must not carry their own. The string
    // stays alive until glShaderSource has copied it.
    std::string full = std::string(desktopGl() ? kDesktopHeader : kEsHeader) + src;
    const char* p = full.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    check(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "shader does not compile: ", log);
    return s;
}

}  // namespace

GlProgram::GlProgram(const std::string& vertexSource, const std::string& fragmentSource, Log& log) {
    id_ = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vertexSource, log), f = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    check(id_, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shaders do not link: ", log);
    // A shader attached to a program is only marked here; GL frees it once the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

void GlProgram::use() const { glUseProgram(id_); }

int GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    // A name the program does not have is cached too, as -1, which the glUniform calls ignore. The
    // location belongs to this program alone, and looking it up does not need use().
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace lw
