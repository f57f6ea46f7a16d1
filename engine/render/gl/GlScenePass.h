// The scene pass: the frame's opaque meshes (lit per vertex, shadowed from the shadow map when
// one is given, one instanced draw per run of the same mesh), its opaque line ribbons (both sides
// visible), then, after the sky, its transparent items in their given order, blended, without
// writing depth. Everything fades into the horizon colour with distance, from a little beyond the
// shadow distance to the far plane. It draws in three steps so the sky can go between them:
// Begin uploads the frame's instances and line vertices, then DrawOpaque, then DrawTransparent.
// Owns the mesh and line programs (the sky borrows the line one). Needs a current context.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {
struct RenderFrame;
}  // namespace engine

namespace engine::gl {

struct GlDrawContext;

class GlScenePass {
public:
    /// Starts its programs (see StartProgram) and makes its buffers.
    void Start(const std::string& versionLine, GlProgramCache* cache = nullptr);
    /// Finishes its programs; false with `error` set when one did not build.
    bool Finish(std::string* error, GlProgramCache* cache = nullptr);
    void Destroy();

    /// Takes the frame's view, fog and light; `shadowMap` 0 draws without shadows.
    void Begin(const RenderFrame& f, const Mat4& lightVp, GLuint shadowMap, GlDrawContext& ctx);
    void DrawOpaque(const RenderFrame& f, GlDrawContext& ctx);
    void DrawTransparent(const RenderFrame& f, GlDrawContext& ctx);

    Program& LineProgram() { return line; }
    size_t CapacityBytes() const { return lineCapacity; }

private:
    void UseMesh(const RenderFrame& f);
    void UseLine();

    Program mesh, line;
    GLuint lineVao = 0, lineVbo = 0;
    size_t lineCapacity = 0;
    // Of the frame being drawn (set by Begin).
    Mat4 viewProj{1.0f}, lightViewProj{1.0f};
    GLuint shadowTex = 0;
    Vec3 fogColor{0.0f};
    float fogStart = 0, fogScale = 0;
    size_t transparentBase = 0;
};

}  // namespace engine::gl
