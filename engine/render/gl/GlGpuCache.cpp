/*
 * Turns meshes and textures into GL objects on first use and hands the same objects back until the
 * asset's version changes. Both lookups stamp their entry with the current frame number, which
 * Evict compares to choose what to drop, so NextFrame has to keep that number moving. Uploads
 * change GL state: a rebuilt mesh leaves no vertex array bound, and an uploaded texture stays
 * bound on unit 1.
 */
#include "engine/render/gl/GlGpuCache.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace engine::gl {

// The vertex array and the buffer must both be bound first, since glVertexAttribPointer records
// the buffer bound at the call.
void SetLineVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
}

void SetMeshVertexLayout() {
    // Ten floats make 40 bytes a vertex: position at byte 0, normal at 12, colour at 24. MeshFor
    // packs its data in this order, so change both together.
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
}

namespace {
constexpr uint64_t kEvictAfterFrames = 300;
}  // namespace

GpuMesh* GlGpuCache::MeshFor(const Mesh& m) {
    auto it = meshes.find(m.Id());
    // An up-to-date entry without indices gives nullptr here, so an empty or rejected mesh is not
    // rebuilt until its version changes.
    if (it != meshes.end() && it->second.version == m.Version()) {
        it->second.lastUsed = frameNo;
        return it->second.indexCount > 0 ? &it->second : nullptr;
    }
    // Adds an entry for a new mesh, or reuses the old one along with its GL names.
    GpuMesh& g = meshes[m.Id()];
    g.version = m.Version();
    g.lastUsed = frameNo;
    g.indexCount = 0;
    if (!m.TrianglesValid()) {
        if (badMeshes.insert(m.Id()).second)
            Log::Error("RENDER: mesh \"" + m.Name() + "\" has a triangle list that does not fit its " +
                       std::to_string(m.Vertices().size()) + " vertices; not drawn");
        return nullptr;
    }
    // Missing normals are made for drawing only; the mesh itself stays as it is.
    const Mesh* src = &m;
    Mesh withNormals(m);
    // The packing loop reads n[i] for each vertex, so a normal list of another length cannot be
    // used.
    if (m.Normals().size() != m.Vertices().size()) {
        withNormals.RecalculateNormals();
        src = &withNormals;
    }
    const auto& v = src->Vertices();
    const auto& n = src->Normals();
    const auto& c = src->Colors();
    // Colours count only when there is one per vertex; otherwise the vertices go up white.
    const bool hasColors = c.size() == v.size();
    std::vector<float> data;
    data.reserve(v.size() * 10);
    for (size_t i = 0; i < v.size(); ++i) {
        data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n[i].x, n[i].y, n[i].z});
        if (hasColors)
            data.insert(data.end(), {c[i].r, c[i].g, c[i].b, c[i].a});
        else
            data.insert(data.end(), {1, 1, 1, 1});
    }
    // Stored as GLuint because DrawMesh draws with GL_UNSIGNED_INT indices.
    std::vector<GLuint> idx(src->Triangles().begin(), src->Triangles().end());
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Bound before the index buffer, because a vertex array remembers its GL_ELEMENT_ARRAY_BUFFER
    // binding; unbinding it at the end keeps later index buffer binds from changing it.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    SetMeshVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                 GL_STATIC_DRAW);
    // These attributes advance once per instance. Their pointers are not set here:
    // GlInstanceBuffer::Bind does that before a draw.
    for (GLuint a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.bytes = data.size() * sizeof(float) + idx.size() * sizeof(GLuint);
    return g.indexCount > 0 ? &g : nullptr;
}

GLuint GlGpuCache::TextureFor(const Texture& t) {
    GpuTexture& g = textures[t.Id()];
    g.lastUsed = frameNo;
    if (g.id && g.version == t.Version()) return g.id;
    if (g.refused && g.version == t.Version()) return 0;
    // Beyond the limit the upload fails with nothing but "OpenGL error 1281" in the log.
    if (maxTextureSize == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    g.version = t.Version();
    // A new version clears an earlier refusal, so a changed texture is checked again.
    g.refused = false;
    if (const std::string why = t.UploadProblem(maxTextureSize); !why.empty()) {
        Log::Error("RENDER: " + why);
        g.refused = true;
        return 0;
    }
    if (!g.id) glGenTextures(1, &g.id);
    // Texture rows run top to bottom; GL's first row is the bottom one (v = 0).
    const int w = t.Width(), h = t.Height();
    const bool alpha = t.PixelFormat() == Texture::Format::Alpha8;
    g.alphaOnly = alpha;
    // Row y of the copy comes from source row h - 1 - y: with h = 4, row 0 is filled from row 3.
    std::vector<uint8_t> flipped(t.Pixels().size());
    const size_t row = static_cast<size_t>(w) * static_cast<size_t>(t.BytesPerPixel());
    if (flipped.size() == row * static_cast<size_t>(h))
        for (int y = 0; y < h; ++y)
            std::memcpy(&flipped[static_cast<size_t>(y) * row],
                        &t.Pixels()[static_cast<size_t>(h - 1 - y) * row], row);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // GL assumes rows padded to 4 bytes by default; a one-byte texture 5 texels wide would then be
    // read at 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A coverage texture goes up as one red byte a texel (the UI shader reads it as alpha).
    if (alpha)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    g.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(t.BytesPerPixel());
    // Only level 0 is uploaded, so the filter must not need mipmaps; GL's default minifying filter
    // does, and would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

void GlGpuCache::Evict() {
    if (frameNo % 60 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        // With a look every 60 frames, a copy goes 301 to 360 frames after its last use: last used
        // in frame 59 it goes at 360, last used in frame 60 it stays until 420.
        if (frameNo - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // Forgetting the id too means a bad mesh that comes back later is reported again.
            badMeshes.erase(it->first);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frameNo - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void GlGpuCache::Destroy() {
    // A rejected mesh may have no GL objects; the delete calls ignore the name 0, so no check is
    // needed.
    for (auto& [id, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : textures)
        glDeleteTextures(1, &t.id);
    meshes.clear();
    textures.clear();
}

size_t GlGpuCache::MeshBytes() const {
    size_t bytes = 0;
    for (const auto& [id, g] : meshes)
        bytes += g.bytes;
    return bytes;
}

size_t GlGpuCache::TextureBytes() const {
    size_t bytes = 0;
    for (const auto& [id, t] : textures)
        bytes += t.bytes;
    return bytes;
}

}  // namespace engine::gl
