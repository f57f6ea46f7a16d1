// What the passes of one GL renderer share: the GPU copies of meshes and textures, the instance
// buffer, and the draw calls themselves. Every draw goes through DrawMesh or DrawTriangles, so
// the frame's counts are whole.
#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlGpuCache.h"
#include "engine/render/gl/GlInstances.h"

namespace engine::gl {

struct GlDrawContext {
    GlGpuCache gpu;
    GlInstanceBuffer instances;
    DrawCounts counts;  // of the frame being drawn

    /// `instanceCount` instances of the bound mesh; shadow triangles count apart.
    void DrawMesh(const GpuMesh& g, size_t instanceCount, bool shadowPass) {
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instanceCount));
        ++counts.drawCalls;
        const int64_t tris = static_cast<int64_t>(g.indexCount / 3) * static_cast<int64_t>(instanceCount);
        (shadowPass ? counts.shadowTriangles : counts.triangles) += tris;
    }
    /// Vertices [first, first + vertexCount) of the bound vertex array as triangles.
    void DrawTriangles(GLint first, GLsizei vertexCount) {
        glDrawArrays(GL_TRIANGLES, first, vertexCount);
        ++counts.drawCalls;
        counts.triangles += vertexCount / 3;
    }
};

}  // namespace engine::gl
