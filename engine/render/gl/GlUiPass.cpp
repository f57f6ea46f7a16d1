/*
 * Expands UI quads into triangles in a reused array, uploads them to one buffer and draws them in
 * runs. Start requests both programs and records the vertex layout, and Finish has to succeed
 * before Draw can use them. Vertices keep the list's order, six to a quad, so a quad's index alone
 * gives its place in the buffer.
 */
#include "engine/render/gl/GlUiPass.h"

#include <algorithm>
#include <cstddef>

#include "engine/assets/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/gl/GlDrawContext.h"
#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

void GlUiPass::Start(const std::string& versionLine, GlProgramCache* cache) {
    StartProgram(ui, versionLine, shaders::kUiVs, shaders::kUiFs, "ui", cache);
    StartProgram(plain, versionLine, shaders::kUiVs, shaders::kUiPlainFs, "uiplain", cache);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    // Offsets follow Vertex's eight floats: position at byte 0, uv at 8, colour at 16, with a
    // stride of 32.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

bool GlUiPass::Finish(std::string* error, GlProgramCache* cache) {
    if (!FinishProgram(ui, error, cache) || !FinishProgram(plain, error, cache)) return false;
    glUseProgram(ui.id);
    // The sampler stays on texture unit 1, the unit Draw binds to, which leaves the shadow map on
    // unit 0 alone. A uniform can only be set once the program is linked, hence here and not in
    // Start.
    glUniform1i(ui.U("uTex"), 1);
    glUseProgram(0);
    return true;
}

void GlUiPass::Destroy() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    vbo = vao = 0;
    DeleteProgram(ui);
    DeleteProgram(plain);
}

void GlUiPass::Draw(int width, int height, const UiDrawList& list, GlDrawContext& ctx) {
    if (list.quads.empty()) return;
    vertices.clear();
    vertices.reserve(list.quads.size() * 6);
    for (const UiQuad& q : list.quads) {
        const Vertex a{q.min.x, q.min.y, q.uvMin.x, q.uvMin.y, q.color.r, q.color.g, q.color.b, q.color.a};
        const Vertex b{q.max.x, q.min.y, q.uvMax.x, q.uvMin.y, q.color.r, q.color.g, q.color.b, q.color.a};
        const Vertex c{q.max.x, q.max.y, q.uvMax.x, q.uvMax.y, q.color.r, q.color.g, q.color.b, q.color.a};
        const Vertex d{q.min.x, q.max.y, q.uvMin.x, q.uvMax.y, q.color.r, q.color.g, q.color.b, q.color.a};
        vertices.insert(vertices.end(), {a, b, c, a, c, d});
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t bytes = vertices.size() * sizeof(Vertex);
    // Grows at least twofold and never shrinks: from 100 KB, a need of 120 gives 200 and a need of
    // 300 gives 300.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // Fresh storage on every call lets the driver keep the old data for draws still in flight
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the frame stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
    // where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (Program* p : {&plain, &ui}) {
        glUseProgram(p->id);
        glUniform2f(p->U("uScreen"), static_cast<float>(width), static_cast<float>(height));
    }
    // The loop above leaves ui bound because it comes last; reordering that loop means changing
    // this too.
    const Program* current = &ui;
    glBindVertexArray(vao);
    size_t first = 0;
    while (first < list.quads.size()) {
        const UiQuad& q = list.quads[first];
        size_t end = first + 1;
        // Only neighbours are merged, since blending depends on order: textures A, A, B, A take
        // three draws.
        while (end < list.quads.size() && list.quads[end].texture == q.texture &&
               list.quads[end].alphaMask == q.alphaMask)
            ++end;
        const Program* want = q.texture ? &ui : &plain;
        if (want != current) {
            glUseProgram(want->id);
            current = want;
        }
        if (q.texture) {
            const GLuint tex = ctx.gpu.TextureFor(*q.texture);
            // A coverage texture is white: textured or masked, its red byte is the alpha.
            const int mode = ctx.gpu.AlphaOnly(q.texture->Id()) ? 3 : (q.alphaMask ? 2 : 1);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, tex);
            glUniform1i(ui.U("uMode"), mode);
        }
        ctx.DrawTriangles(static_cast<GLint>(first * 6), static_cast<GLsizei>((end - first) * 6));
        first = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes must be back on, because glClear also obeys the depth mask.
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl
