#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace lw {

namespace {

// One source for desktop GL 3.3 and GL ES 3.0: only the first line differs.
const char* kDesktopHeader = "#version 330 core\n";
const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

GLuint compile(GLenum type, const char* src, Log& log) {
    GLuint s = glCreateShader(type);
    std::string full = std::string(epoxy_is_desktop_gl() ? kDesktopHeader : kEsHeader) + src;
    const char* p = full.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048];
        glGetShaderInfoLog(s, sizeof text, nullptr, text);
        log.error(std::string("[Renderer] shader does not compile: ") + text);
    }
    return s;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, Log& log) {
    id_ = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vertexSource, log), f = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048];
        glGetProgramInfoLog(id_, sizeof text, nullptr, text);
        log.error(std::string("[Renderer] shaders do not link: ") + text);
    }
    glDeleteShader(v);
    glDeleteShader(f);
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

void GlProgram::use() const { glUseProgram(id_); }

int GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace lw
