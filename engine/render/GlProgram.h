#pragma once

#include <string>
#include <unordered_map>

namespace lw {

class Log;

// A linked pair of shaders, written once for desktop GL 3.3 and GL ES 3.0 (only the first
// lines differ, added here for the context that is current), with its uniform locations
// looked up once. Needs a current GL context for its whole life.
class GlProgram {
public:
    // Failures are logged ("[Renderer] shader does not compile: ...") and leave a program
    // that draws nothing.
    GlProgram(const std::string& vertexSource, const std::string& fragmentSource, Log& log);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    unsigned id() const { return id_; }
    // Binds the program.
    void use() const;
    int uniform(const char* name);

private:
    unsigned id_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace lw
