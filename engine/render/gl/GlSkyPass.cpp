#include "engine/render/gl/GlSkyPass.h"

#include <cstddef>

#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlDrawContext.h"
#include "engine/render/gl/GlGpuCache.h"

namespace engine::gl {

void GlSkyPass::Init() {
    // A screen quad in line vertices (its colours are set each frame).
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, 6 * sizeof(LineVertex), nullptr, GL_DYNAMIC_DRAW);
    SetLineVertexLayout();
    glBindVertexArray(0);
}

void GlSkyPass::Destroy() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    vbo = vao = 0;
}

void GlSkyPass::Draw(const RenderFrame& f, Program& line, GlDrawContext& ctx) {
    // Identity view with z = w puts the quad's corners on the far plane.
    const Color c = f.clearColor;
    const Color top(c.r, c.g, c.b, 1);
    const Vec3 b = glm::mix(Vec3(c.r, c.g, c.b), Vec3(1), 0.35f);
    const Color bottom(b.x, b.y, b.z, 1);
    const LineVertex quad[6] = {{Vec3(-1, -1, 1), bottom}, {Vec3(1, -1, 1), bottom}, {Vec3(1, 1, 1), top},
                                {Vec3(-1, -1, 1), bottom}, {Vec3(1, 1, 1), top},     {Vec3(-1, 1, 1), top}};
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(quad), quad);
    // The opaque lines' state: on software GL every other combination of depth writes and blending
    // is one more compiled shader variant kept for the run. Writing depth changes nothing here: the
    // quad's depth is the far plane's, and it passes only where the depth is still the cleared one.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(line.id);
    SetMat4(line, "uViewProj", Mat4(1.0f));
    glUniform2f(line.U("uFog"), 0.0f, 0.0f);
    glBindVertexArray(vao);
    ctx.DrawTriangles(0, 6);
    glBindVertexArray(0);
}

}  // namespace engine::gl
