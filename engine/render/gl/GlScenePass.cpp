/*
 * Draws a frame's meshes and line ribbons from one upload. Begin stores the matrices, fog and
 * shadow texture as members and fills the shared instance list with opaque meshes, then
 * transparent ones. DrawOpaque and DrawTransparent walk the same item lists again, counting meshes
 * to find their instances, so the frame's items and the instance list must stay unchanged from
 * Begin until DrawTransparent returns. UseMesh and UseLine switch programs and set the uniforms
 * from the stored values.
 */
#include "engine/render/gl/GlScenePass.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlDrawContext.h"
#include "engine/render/gl/GlGpuCache.h"
#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

void GlScenePass::Start(const std::string& versionLine, GlProgramCache* cache) {
    StartProgram(mesh, versionLine, shaders::kMeshVs, shaders::kMeshFs, "mesh", cache);
    StartProgram(line, versionLine, shaders::kLineVs, shaders::kLineFs, "line", cache);
    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineVbo);
    glBindVertexArray(lineVao);
    // Bound before the layout is set, because attribute pointers refer to the buffer bound at that
    // moment.
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    SetLineVertexLayout();
    glBindVertexArray(0);
}

bool GlScenePass::Finish(std::string* error, GlProgramCache* cache) {
    // Stops at the first failure, so the line program is not finished when the mesh one did not
    // build.
    if (!FinishProgram(mesh, error, cache) || !FinishProgram(line, error, cache)) return false;
    glUseProgram(mesh.id);
    // Texture unit 0, where UseMesh binds the map. The program keeps this value, so setting it
    // once after linking is enough.
    glUniform1i(mesh.U("uShadowMap"), 0);
    glUseProgram(0);
    return true;
}

void GlScenePass::Destroy() {
    if (lineVbo) glDeleteBuffers(1, &lineVbo);
    if (lineVao) glDeleteVertexArrays(1, &lineVao);
    lineVbo = lineVao = 0;
    DeleteProgram(mesh);
    DeleteProgram(line);
}

void GlScenePass::Begin(const RenderFrame& f, const Mat4& lightVp, GLuint shadowMap, GlDrawContext& ctx) {
    viewProj = f.projection * f.view;
    lightViewProj = lightVp;
    shadowTex = shadowMap;
    // The clear colour moved 35% toward white: a channel of 0.2 becomes 0.2 * 0.65 + 0.35 = 0.48.
    fogColor = glm::mix(Vec3(f.clearColor.r, f.clearColor.g, f.clearColor.b), Vec3(1), 0.35f);
    const float fogEnd = f.farClip;
    // Fog starts no later than half way to the far plane. Shadow distance 40 gives 50 with a far
    // plane at 200, but 40 with one at 80.
    fogStart = std::min(f.light.shadowDistance * 1.25f, fogEnd * 0.5f);
    // The scale turns distance past fogStart into 0 to 1 at the far plane. A far plane of 0 would
    // divide by zero, so it gives no fog.
    fogScale = fogEnd > fogStart ? 1.0f / (fogEnd - fogStart) : 0.0f;

    // Instances: the opaque meshes in their order, then the transparent meshes.
    std::vector<Instance>& instances = ctx.instances.list;
    // The list is shared with other passes, so what an earlier one left is dropped.
    instances.clear();
    for (const DrawItem& it : f.opaque)
        if (it.kind == DrawItem::Kind::Mesh) {
            instances.emplace_back();
            FillInstance(instances.back(), it);
        }
    // The index of the first transparent mesh. Lines take no slot: three opaque meshes and two
    // lines give 3.
    transparentBase = instances.size();
    for (const DrawItem& it : f.transparent)
        if (it.kind == DrawItem::Kind::Mesh) {
            instances.emplace_back();
            FillInstance(instances.back(), it);
        }
    ctx.instances.Upload();

    // Line vertices for every line of the frame.
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    const size_t lineBytes = f.lineVertices.size() * sizeof(LineVertex);
    // At least doubles when it grows, so slowly rising counts do not resize it each frame: from
    // 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives 5000. It does not shrink.
    if (lineBytes > lineCapacity) lineCapacity = std::max(lineBytes, lineCapacity * 2);
    // Asking for new storage with no data lets the driver keep the old block for draws still
    // reading it, instead of waiting for them.
    if (lineCapacity)
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity), nullptr, GL_STREAM_DRAW);
    if (lineBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(lineBytes), f.lineVertices.data());
}

void GlScenePass::UseMesh(const RenderFrame& f) {
    const bool shadows = shadowTex != 0;
    glUseProgram(mesh.id);
    SetMat4(mesh, "uViewProj", viewProj);
    SetMat4(mesh, "uShadowViewProj", lightViewProj);
    // The light's direction points away from the light, so it is negated for shading. It must not
    // be zero, as it is normalized.
    const Vec3 toLight = -glm::normalize(f.light.direction);
    SetVec3(mesh, "uToLight", toLight);
    const Color lc = f.light.color;
    SetVec3(mesh, "uLightColor", Vec3(lc.r, lc.g, lc.b) * f.light.intensity * 0.75f);
    const Vec3 amb(f.light.ambient.r, f.light.ambient.g, f.light.ambient.b);
    SetVec3(mesh, "uSky", amb);
    // The ground side gets 60% of the ambient colour: 0.5 from above is 0.3 from below.
    SetVec3(mesh, "uGround", amb * 0.6f);
    glUniform1f(mesh.U("uShadowOn"), shadows ? 1.0f : 0.0f);
    glUniform1f(mesh.U("uShadowStrength"), f.light.shadowStrength);
    SetVec3(mesh, "uFogColor", fogColor);
    glUniform2f(mesh.U("uFog"), fogStart, fogScale);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
}

void GlScenePass::UseLine() {
    glUseProgram(line.id);
    SetMat4(line, "uViewProj", viewProj);
    SetVec3(line, "uFogColor", fogColor);
    glUniform2f(line.U("uFog"), fogStart, fogScale);
    // Stays bound for the line draws that follow; drawing a mesh replaces it, so UseLine has to
    // run again before more lines.
    glBindVertexArray(lineVao);
}

void GlScenePass::DrawOpaque(const RenderFrame& f, GlDrawContext& ctx) {
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so of two surfaces at the same depth the one drawn later shows.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors the world's handedness (see Camera), so front faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Opaque meshes, one instanced draw per run of the same mesh.
    UseMesh(f);
    size_t inst = 0;
    // For items A, A, line, B this draws two of A from instance 0, skips the line, then draws one
    // B from instance 2. A line between two equal meshes splits their run.
    for (size_t k = 0; k < f.opaque.size();) {
        const DrawItem& it = f.opaque[k];
        if (it.kind != DrawItem::Kind::Mesh) {
            ++k;
            continue;
        }
        size_t run = 1;
        while (k + run < f.opaque.size() && f.opaque[k + run].kind == DrawItem::Kind::Mesh &&
               f.opaque[k + run].mesh == it.mesh)
            ++run;
        if (GpuMesh* g = ctx.gpu.MeshFor(*it.mesh)) {
            glBindVertexArray(g->vao);
            ctx.instances.Bind(inst);
            ctx.DrawMesh(*g, run, false);
        }
        // Moves on even when MeshFor gave nothing to draw; otherwise later meshes would use the
        // wrong instances.
        inst += run;
        k += run;
    }

    // Opaque lines (both sides visible).
    glDisable(GL_CULL_FACE);
    UseLine();
    for (const DrawItem& it : f.opaque)
        if (it.kind == DrawItem::Kind::Line) ctx.DrawTriangles(it.firstVertex, it.vertexCount);
}

void GlScenePass::DrawTransparent(const RenderFrame& f, GlDrawContext& ctx) {
    // Transparent items in their order, blended, without writing depth.
    if (!f.transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own source factor of one, so blending over an opaque target keeps it
        // opaque: 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Starts at neither program, so the first item sets up its own; after that, a switch
        // happens where the kind changes.
        int current = -1;  // 0 mesh program, 1 line program
        size_t tInst = transparentBase;
        for (const DrawItem& it : f.transparent) {
            if (it.kind == DrawItem::Kind::Mesh) {
                if (current != 0) {
                    UseMesh(f);
                    glEnable(GL_CULL_FACE);
                    current = 0;
                }
                if (GpuMesh* g = ctx.gpu.MeshFor(*it.mesh)) {
                    glBindVertexArray(g->vao);
                    ctx.instances.Bind(tInst);
                    // One instance at a time, since the items must blend in list order.
                    ctx.DrawMesh(*g, 1, false);
                }
                ++tInst;
            } else {
                if (current != 1) {
                    UseLine();
                    glDisable(GL_CULL_FACE);
                    current = 1;
                }
                ctx.DrawTriangles(it.firstVertex, it.vertexCount);
            }
        }
        // Put back because a depth clear is also ignored while depth writes are off.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace engine::gl
