/*
 * Packs draw items into Instance records and streams them to GL for attributes 3 to 10. Upload
 * sends the whole list; Bind then chooses where a draw starts by shifting the attribute offsets.
 */
#include "engine/render/gl/GlInstances.h"

#include <algorithm>
#include <cstring>

#include "engine/render/RenderFrame.h"

namespace engine::gl {

void FillInstance(Instance& in, const DrawItem& item) {
    std::memcpy(in.model, &item.model[0][0], sizeof(in.model));
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling by (2, 1, 1)
    // scales normals by (0.5, 1, 1).
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
    for (int c = 0; c < 3; ++c) {
        in.normal[c * 4 + 0] = n[c][0];
        in.normal[c * 4 + 1] = n[c][1];
        in.normal[c * 4 + 2] = n[c][2];
        in.normal[c * 4 + 3] = 0;
    }
    // Must follow the loop, which zeroes this slot.
    in.normal[3] = item.lit ? 1.0f : 0.0f;
    in.color[0] = item.color.r;
    in.color[1] = item.color.g;
    in.color[2] = item.color.b;
    in.color[3] = item.color.a;
}

void GlInstanceBuffer::Destroy() {
    if (vbo) glDeleteBuffers(1, &vbo);
    vbo = 0;
}

void GlInstanceBuffer::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t bytes = list.size() * sizeof(Instance);
    if (bytes > capacity) {
        // At 128 bytes an instance, a 3200-byte buffer needing 26 instances (3328 bytes) grows to
        // 6400.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());
}

void GlInstanceBuffer::Bind(size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(Instance);
    // Bind(5) gives base 640, so attribute 7, the first normal column, starts at byte 704.
    const size_t base = firstInstance * sizeof(Instance);
    for (GLuint i = 0; i < 8; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
}

}  // namespace engine::gl
