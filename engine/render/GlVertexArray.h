#pragma once

#include <cstddef>
#include <initializer_list>

namespace lw {

// A vertex array over one buffer of interleaved float vertices, refilled each time it is
// drawn (UI quads, particle quads). Needs a current GL context for its whole life.
class GlVertexArray {
public:
    // One attribute: `floats` floats from `offset` floats into each vertex; locations 0, 1, ...
    struct Attribute {
        int floats;
        int offset;
    };
    GlVertexArray(size_t vertexBytes, std::initializer_list<Attribute> attributes);
    ~GlVertexArray();
    GlVertexArray(const GlVertexArray&) = delete;
    GlVertexArray& operator=(const GlVertexArray&) = delete;

    void bind() const;
    // Replaces the buffer's contents and draws them as triangles (bound first).
    void drawTriangles(const void* vertices, size_t count);

private:
    unsigned vao_ = 0, vbo_ = 0;
    size_t vertexBytes_;
};

}  // namespace lw
