/*
 * Pairs a vertex array with one buffer: the constructor records the attribute layout once, and
 * drawTriangles() refills the buffer and draws.
 */
#include "engine/render/GlVertexArray.h"

#include "engine/render/Gl.h"

namespace lw {

GlVertexArray::GlVertexArray(size_t vertexBytes, std::initializer_list<Attribute> attributes)
    : vertexBytes_(vertexBytes) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    GLuint location = 0;
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(location);
        // Captures the buffer bound at this moment, so vbo_ must be bound first. Offsets count
        // floats: 2 becomes byte 8. Locations follow list order, which must match the shader's.
        glVertexAttribPointer(location, a.floats, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(vertexBytes),
                              reinterpret_cast<void*>(static_cast<size_t>(a.offset) * sizeof(float)));
        ++location;
    }
    glBindVertexArray(0);
}

GlVertexArray::~GlVertexArray() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlVertexArray::bind() const { glBindVertexArray(vao_); }

void GlVertexArray::drawTriangles(const void* vertices, size_t count) {
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array, so it is bound again before the
    // upload. `count` is in vertices: a quad of two triangles passes 6.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * vertexBytes_), vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

}  // namespace lw
