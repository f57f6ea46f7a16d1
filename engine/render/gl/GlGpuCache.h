// The GPU copies of meshes and textures, keyed by the asset's id and uploaded lazily: a copy is
// made again when the asset's version changes, and dropped once it went unused for a while (300
// frames, looked at every 60). A mesh whose triangle list does not fit its vertices is reported
// once and not drawn; a texture larger than the GPU takes is reported once per version and never
// uploaded. Needs a current context; every pass draws through the one cache of its renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/gl/GlFunctions.h"

namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace engine::gl {

/// A mesh as the GPU holds it: positions, normals and colours interleaved, with its own index
/// buffer; attributes 3-10 are set up for per-instance data (GlInstances.h).
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t bytes = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

/// Points attributes 0-2 of the bound vertex array at the bound buffer, laid out as GpuMesh holds
/// it: position (3 floats), normal (3), colour (4), interleaved.
void SetMeshVertexLayout();
/// The same for a stream of LineVertex (RenderFrame.h): position at 0, colour at 2.
void SetLineVertexLayout();

struct GpuTexture {
    GLuint id = 0;
    size_t bytes = 0;
    bool alphaOnly = false;  // one red byte a texel (coverage)
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    bool refused = false;  // too large for this GPU: reported once per version, never uploaded
};

class GlGpuCache {
public:
    /// Counts a frame: what is used from now on is marked with it.
    void NextFrame() { ++frameNo; }
    /// The mesh's GPU copy, made or brought up to date; nullptr when it has nothing to draw.
    GpuMesh* MeshFor(const Mesh& m);
    /// The texture's GPU name, made or brought up to date on texture unit 1; 0 when refused.
    GLuint TextureFor(const Texture& t);
    /// Whether the texture went up as coverage only (after TextureFor made it).
    bool AlphaOnly(uint64_t textureId) { return textures[textureId].alphaOnly; }
    /// Drops the copies that went unused too long.
    void Evict();
    /// Deletes every GL object it holds (the context is still there).
    void Destroy();

    size_t MeshCount() const { return meshes.size(); }
    size_t TextureCount() const { return textures.size(); }
    size_t MeshBytes() const;
    size_t TextureBytes() const;

private:
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_set<uint64_t> badMeshes;  // reported once
    uint64_t frameNo = 0;
    GLint maxTextureSize = 0;
};

}  // namespace engine::gl
