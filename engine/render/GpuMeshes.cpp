/*
 * Uploads each primitive's geometry once and draws many copies of it per call. The constructor
 * ties three buffers to each vertex array: fixed vertices, fixed indices, and an instance buffer
 * that draw() refills. The attribute locations set there and those in kVertexInputs must stay in
 * step.
 */
#include "engine/render/GpuMeshes.h"

#include "engine/render/Gl.h"

#include "engine/render/MeshData.h"

namespace lw {

const char* const GpuMeshes::kVertexInputs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
)";

GpuMeshes::GpuMeshes() {
    for (int k = 0; k < kCount; ++k) {
        // The loop number is the PrimitiveMesh value, and draw() indexes meshes_ by the same
        // number.
        const MeshData d = MeshData::primitive(static_cast<PrimitiveMesh>(k));
        Mesh& g = meshes_[k];
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        std::vector<float> v;
        v.reserve(d.positions.size() * 6);
        for (size_t i = 0; i < d.positions.size(); ++i) {
            // Six floats a vertex, position then normal, giving a 24-byte stride with the normal
            // at byte 12. Both are read with one index, so there must be a normal for every
            // position.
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
        // The index buffer binding is stored in the vertex array, so it has to happen while that
        // is bound; draw() then needs no index binding.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<int>(d.indices.size());
        // Per instance: the world matrix's four columns, then the colour.
        glGenBuffers(1, &g.instances);
        glBindBuffer(GL_ARRAY_BUFFER, g.instances);
        for (GLuint a = 0; a < 5; ++a) {
            glEnableVertexAttribArray(2 + a);
            // Each step is one vec4: the matrix columns start at bytes 0, 16, 32 and 48, the
            // colour at 64. MeshInstance must keep that order.
            glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  reinterpret_cast<void*>(static_cast<size_t>(a) * 4 * sizeof(float)));
            // Advances once per instance; at the default of 0 the matrix would change with every
            // vertex.
            glVertexAttribDivisor(2 + a, 1);
        }
        glBindVertexArray(0);
    }
}

GpuMeshes::~GpuMeshes() {
    for (auto& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteBuffers(1, &m.instances);
        glDeleteVertexArrays(1, &m.vao);
    }
}

long long GpuMeshes::draw(int mesh, const std::vector<MeshInstance>& list) {
    Mesh& g = meshes_[mesh];
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(MeshInstance)), list.data(),
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(list.size()));
    // For example, 36 indices and 10 instances give 12 * 10 = 120 triangles. `mesh` is not
    // range-checked.
    return static_cast<long long>(g.indexCount / 3) * static_cast<long long>(list.size());
}

}  // namespace lw
