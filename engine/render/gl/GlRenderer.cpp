#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

using namespace engine::gl;

namespace {

// ---- shaders (the version line is prepended per context) -----------------------------------------

// Light is worked out per vertex (the shapes are low-poly and flat-faced where it matters, and on
// a software rasteriser the fragments are the frame's cost): the fragment shader only looks up
// the shadow and adds the fog.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iNormal0;  // w: 1 lit, 0 unlit
layout(location = 8) in vec4 iNormal1;
layout(location = 9) in vec4 iNormal2;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;  // orthographic: w stays 1, so the map position interpolates as is
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
out vec3 vBase;    // colour in shadow (ambient only), or the plain colour when unlit
out vec3 vDirect;  // what the sun adds where it is not shadowed
out float vAlpha;
out vec3 vShadowPos;
out float vDepth;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vec4 color = aColor * iColor;
    vAlpha = color.a;
    if (iNormal0.w > 0.5) {
        vec3 n = normalize(mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal);
        float ndl = max(dot(n, uToLight), 0.0);
        vBase = color.rgb * mix(uGround, uSky, n.y * 0.5 + 0.5);
        vDirect = color.rgb * uLightColor * ndl;
    } else {
        vBase = color.rgb;
        vDirect = vec3(0.0);
    }
    vShadowPos = (uShadowViewProj * world).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * world;
    vDepth = gl_Position.w;
}
)";

const char* kMeshFs = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vBase;
in vec3 vDirect;
in float vAlpha;
in vec3 vShadowPos;
in float vDepth;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start)
out vec4 fragColor;

float Visibility() {
    vec3 p = vShadowPos;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One filtered lookup compares the 2x2 nearest texels: soft enough edges at a quarter of the
    // cost of four taps on a software rasteriser.
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0008));
}

void main() {
    vec3 color = vBase;
    if (vDirect.r + vDirect.g + vDirect.b > 0.0) {
        float vis = uShadowOn > 0.5 ? Visibility() : 1.0;
        color += vDirect * (1.0 - uShadowStrength * (1.0 - vis));
    }
    float fog = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog * fog), vAlpha);
}
)";

const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

const char* kDepthFs = R"(
precision mediump float;
void main() {}
)";

const char* kLineVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out float vDepth;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vDepth = gl_Position.w;
}
)";

const char* kLineFs = R"(
precision highp float;
in vec4 vColor;
in float vDepth;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    float fog = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog * fog), vColor.a);
}
)";

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;  // 0 plain colour, 1 texture, 2 coverage in the texture's alpha, 3 in its red
out vec4 fragColor;
void main() {
    if (uMode == 0) {
        fragColor = vColor;
    } else {
        vec4 t = texture(uTex, vUv);
        fragColor = uMode == 1 ? vColor * t : vec4(vColor.rgb, vColor.a * (uMode == 3 ? t.r : t.a));
    }
}
)";

// ---- small helpers ---------------------------------------------------------------------------------

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        const GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

GLuint CompileShader(GLenum type, const std::string& source, std::string* error) {
    const GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        if (error) *error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool BuildProgram(Program& p, const std::string& versionLine, const char* vs, const char* fs,
                  const char* name, std::string* error) {
    std::string err;
    const GLuint v = CompileShader(GL_VERTEX_SHADER, versionLine + vs, &err);
    if (!v) {
        if (error) *error = std::string(name) + " vertex shader: " + err;
        return false;
    }
    const GLuint f = CompileShader(GL_FRAGMENT_SHADER, versionLine + fs, &err);
    if (!f) {
        glDeleteShader(v);
        if (error) *error = std::string(name) + " fragment shader: " + err;
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p.id, sizeof(log) - 1, nullptr, log);
        if (error) *error = std::string(name) + " program: " + log;
        return false;
    }
    return true;
}

void SetMat4(Program& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.U(name), 1, GL_FALSE, &m[0][0]);
}
void SetVec3(Program& p, const char* name, const Vec3& v) {
    glUniform3f(p.U(name), v.x, v.y, v.z);
}

// Per-instance data: model matrix, normal matrix (w of the first column: lit), colour.
struct Instance {
    float model[16];
    float normal[12];
    float color[4];
};
static_assert(sizeof(Instance) == 32 * sizeof(float));

void FillInstance(Instance& in, const DrawItem& item) {
    std::memcpy(in.model, &item.model[0][0], sizeof(in.model));
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
    for (int c = 0; c < 3; ++c) {
        in.normal[c * 4 + 0] = n[c][0];
        in.normal[c * 4 + 1] = n[c][1];
        in.normal[c * 4 + 2] = n[c][2];
        in.normal[c * 4 + 3] = 0;
    }
    in.normal[3] = item.lit ? 1.0f : 0.0f;
    in.color[0] = item.color.r;
    in.color[1] = item.color.g;
    in.color[2] = item.color.b;
    in.color[3] = item.color.a;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t bytes = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    size_t bytes = 0;
    bool alphaOnly = false;  // one red byte a texel (coverage)
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

struct UiVertex {
    float x, y, u, v;
    float r, g, b, a;
};

constexpr uint64_t kEvictAfterFrames = 300;

}  // namespace

struct GlRenderer::Impl {
    bool es = false;
    bool contextGone = false;       // the names below died with the context: neither used nor deleted
    Program mesh, depth, line, ui;  // the sky is drawn with the line program
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint lineVao = 0, lineVbo = 0;
    size_t lineCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    GLuint skyVao = 0, skyVbo = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;      // in use this frame (0: none)
    int shadowRequest = -1;  // -1: from the screen size, 0: off, else this many texels
    bool shadowFailed = false;
    int shadowAllocated = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_set<uint64_t> badMeshes;  // reported once
    uint64_t frameNo = 0;
    int lastWidth = 0, lastHeight = 0;
    std::vector<Instance> instances;
    std::vector<UiVertex> uiVerts;
    std::vector<float> shadowSignature[2];  // [0] what the map holds, [1] this frame's
    DrawCounts counts;                      // of the frame being drawn

    // Every draw goes through these two, so that the counts are whole.
    void DrawMesh(const GpuMesh& g, size_t instanceCount, bool shadowPass) {
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instanceCount));
        ++counts.drawCalls;
        const int64_t tris = static_cast<int64_t>(g.indexCount / 3) * static_cast<int64_t>(instanceCount);
        (shadowPass ? counts.shadowTriangles : counts.triangles) += tris;
    }
    void DrawTriangles(GLint first, GLsizei vertexCount) {
        glDrawArrays(GL_TRIANGLES, first, vertexCount);
        ++counts.drawCalls;
        counts.triangles += vertexCount / 3;
    }

    ~Impl();
    bool Init(std::string* error);
    GpuMesh* MeshFor(const Mesh& m);
    GLuint TextureFor(const Texture& t);
    void EnsureShadowMap();
    void BindInstances(size_t firstInstance);
    void UploadInstances();
    void DrawSky(const RenderFrame& f);
    Mat4 ShadowMatrix(const RenderFrame& f, float& texel) const;
    void ShadowPass(const RenderFrame& f, const Mat4& lightVp);
    void ScenePass(const RenderFrame& f, const Mat4& lightVp, bool shadows);
    void UiPass(const RenderFrame& f, const UiDrawList& ui);
    void Evict();
};

GlRenderer::Impl::~Impl() {
    if (contextGone) return;
    for (auto& [id, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, t] : textures)
        glDeleteTextures(1, &t.id);
    GLuint bufs[] = {instanceVbo, lineVbo, uiVbo, skyVbo};
    glDeleteBuffers(4, bufs);
    GLuint vaos[] = {lineVao, uiVao, skyVao};
    glDeleteVertexArrays(3, vaos);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    for (Program* p : {&mesh, &depth, &line, &ui})
        if (p->id) glDeleteProgram(p->id);
}

bool GlRenderer::Impl::Init(std::string* error) {
    const std::string version = es ? "#version 300 es\n" : "#version 330 core\n";
    if (!BuildProgram(mesh, version, kMeshVs, kMeshFs, "mesh", error) ||
        !BuildProgram(depth, version, kDepthVs, kDepthFs, "shadow", error) ||
        !BuildProgram(line, version, kLineVs, kLineFs, "line", error) ||
        !BuildProgram(ui, version, kUiVs, kUiFs, "ui", error))
        return false;

    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineVbo);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, r)));

    // The sky: a screen quad in line vertices (its colours are set each frame).
    glGenVertexArrays(1, &skyVao);
    glGenBuffers(1, &skyVbo);
    glBindVertexArray(skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferData(GL_ARRAY_BUFFER, 6 * sizeof(LineVertex), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);

    glUseProgram(mesh.id);
    glUniform1i(mesh.U("uShadowMap"), 0);
    glUseProgram(ui.id);
    glUniform1i(ui.U("uTex"), 1);
    glUseProgram(0);
    return true;
}

GpuMesh* GlRenderer::Impl::MeshFor(const Mesh& m) {
    auto it = meshes.find(m.Id());
    if (it != meshes.end() && it->second.version == m.Version()) {
        it->second.lastUsed = frameNo;
        return it->second.indexCount > 0 ? &it->second : nullptr;
    }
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
    if (m.Normals().size() != m.Vertices().size()) {
        withNormals.RecalculateNormals();
        src = &withNormals;
    }
    const auto& v = src->Vertices();
    const auto& n = src->Normals();
    const auto& c = src->Colors();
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
    std::vector<GLuint> idx(src->Triangles().begin(), src->Triangles().end());
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                 GL_STATIC_DRAW);
    for (GLuint a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.bytes = data.size() * sizeof(float) + idx.size() * sizeof(GLuint);
    return g.indexCount > 0 ? &g : nullptr;
}

void GlRenderer::Impl::BindInstances(size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = sizeof(Instance);
    const size_t base = firstInstance * sizeof(Instance);
    for (GLuint i = 0; i < 8; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
}

void GlRenderer::Impl::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t bytes = instances.size() * sizeof(Instance);
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

GLuint GlRenderer::Impl::TextureFor(const Texture& t) {
    GpuTexture& g = textures[t.Id()];
    g.lastUsed = frameNo;
    if (g.id && g.version == t.Version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    g.version = t.Version();
    // Texture rows run top to bottom; GL's first row is the bottom one (v = 0).
    const int w = t.Width(), h = t.Height();
    const bool alpha = t.PixelFormat() == Texture::Format::Alpha8;
    g.alphaOnly = alpha;
    std::vector<uint8_t> flipped(t.Pixels().size());
    const size_t row = static_cast<size_t>(w) * static_cast<size_t>(t.BytesPerPixel());
    if (flipped.size() == row * static_cast<size_t>(h))
        for (int y = 0; y < h; ++y)
            std::memcpy(&flipped[static_cast<size_t>(y) * row],
                        &t.Pixels()[static_cast<size_t>(h - 1 - y) * row], row);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A coverage texture goes up as one red byte a texel (the UI shader reads it as alpha).
    if (alpha)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    g.bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(t.BytesPerPixel());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

void GlRenderer::Impl::EnsureShadowMap() {
    if (shadowAllocated == shadowSize) return;
    if (!shadowTex) glGenTextures(1, &shadowTex);
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // 16 bits of depth: over the light's some hundred units that is steps of a few millimetres,
    // far below the bias, at half the memory and bandwidth of 24 (stored in 32) bits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("RENDER: the shadow map framebuffer is not complete; shadows are off");
        shadowFailed = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowAllocated = shadowSize;
    shadowSignature[0].clear();
}

// An orthographic light view around the slice of the camera's view up to the shadow distance:
// the box of that slice as the light sees it, its size rounded up to whole units (it changes only
// when the camera turns) and its corner moved in whole texels, so shadow edges stay put while the
// camera moves.
Mat4 GlRenderer::Impl::ShadowMatrix(const RenderFrame& f, float& texel) const {
    const float d0 = f.nearClip, d1 = std::min(f.farClip, f.light.shadowDistance);
    const float t = std::tan(glm::radians(f.fieldOfView) * 0.5f);
    const Vec3 dir = glm::normalize(f.light.direction);
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 rot = glm::lookAt(Vec3(0), dir, up);
    Vec3 lo(1e30f), hi(-1e30f);
    for (float d : {d0, d1})
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f}) {
                const Vec3 c = f.cameraPosition + f.cameraForward * d + f.cameraUp * (sy * d * t) +
                               f.cameraRight * (sx * d * t * f.aspect);
                const Vec3 l = Vec3(rot * Vec4(c, 1));
                lo = glm::min(lo, l);
                hi = glm::max(hi, l);
            }
    const float size = static_cast<float>(std::max(1, shadowSize));
    Vec2 extent(std::ceil(hi.x - lo.x + 1.0f), std::ceil(hi.y - lo.y + 1.0f));
    const Vec2 texelSize = extent / size;
    const Vec2 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    Vec2 corner = centre - extent * 0.5f;
    corner = glm::floor(corner / texelSize) * texelSize;
    texel = std::max(texelSize.x, texelSize.y);
    // Light space looks down -z: distances are -z. Casters up to 60 units toward the light, outside
    // the view, still shadow it.
    const float nearDist = -hi.z - 60.0f, farDist = -lo.z + 1.0f;
    const Mat4 proj =
        glm::ortho(corner.x, corner.x + extent.x, corner.y, corner.y + extent.y, nearDist, farDist);
    return proj * rot;
}

void GlRenderer::Impl::ShadowPass(const RenderFrame& f, const Mat4& lightVp) {
    // What the map shows: the light's view and every caster's mesh and placement. When that is
    // what the map already holds (a still scene, a menu), the pass is skipped.
    std::vector<float>& sig = shadowSignature[1];
    sig.assign(&lightVp[0][0], &lightVp[0][0] + 16);
    sig.push_back(static_cast<float>(shadowSize));
    instances.clear();
    for (const DrawItem& it : f.opaque)
        if (it.kind == DrawItem::Kind::Mesh && it.castShadows) {
            instances.emplace_back();
            FillInstance(instances.back(), it);
            sig.insert(sig.end(), &it.model[0][0], &it.model[0][0] + 16);
            const uint64_t id = it.mesh->Id(), version = it.mesh->Version();
            float words[4];
            std::memcpy(words, &id, sizeof(id));
            std::memcpy(words + 2, &version, sizeof(version));
            sig.insert(sig.end(), words, words + 4);
        }
    if (sig.size() == shadowSignature[0].size() &&
        std::memcmp(sig.data(), shadowSignature[0].data(), sig.size() * sizeof(float)) == 0)
        return;
    std::swap(shadowSignature[0], shadowSignature[1]);
    if (instances.empty()) {
        // Nothing casts: an all-clear map.
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    UploadInstances();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth.id);
    SetMat4(depth, "uViewProj", lightVp);
    size_t i = 0, n = 0;
    const DrawItem* runStart = nullptr;
    auto flush = [&](size_t count) {
        if (!count || !runStart) return;
        GpuMesh* g = MeshFor(*runStart->mesh);
        if (g) {
            glBindVertexArray(g->vao);
            BindInstances(i);
            DrawMesh(*g, count, true);
        }
        i += count;
    };
    for (const DrawItem& it : f.opaque) {
        if (it.kind != DrawItem::Kind::Mesh || !it.castShadows) continue;
        if (runStart && runStart->mesh != it.mesh) {
            flush(n);
            n = 0;
        }
        if (n == 0) runStart = &it;
        ++n;
    }
    flush(n);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Impl::DrawSky(const RenderFrame& f) {
    // A gentle gradient from the background colour at the top to a lighter horizon. Drawn after
    // the opaque scene, at the far plane, so only the pixels the scene left empty are shaded.
    // The line program draws it (one program fewer to build at start-up): the quad's corners are
    // given in clip space (identity view) with z = w, and no fog.
    const Color c = f.clearColor;
    const Color top(c.r, c.g, c.b, 1);
    const Vec3 b = glm::mix(Vec3(c.r, c.g, c.b), Vec3(1), 0.35f);
    const Color bottom(b.x, b.y, b.z, 1);
    const LineVertex quad[6] = {{Vec3(-1, -1, 1), bottom}, {Vec3(1, -1, 1), bottom}, {Vec3(1, 1, 1), top},
                                {Vec3(-1, -1, 1), bottom}, {Vec3(1, 1, 1), top},     {Vec3(-1, 1, 1), top}};
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(quad), quad);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(line.id);
    SetMat4(line, "uViewProj", Mat4(1.0f));
    glUniform2f(line.U("uFog"), 0.0f, 0.0f);
    glBindVertexArray(skyVao);
    DrawTriangles(0, 6);
    glBindVertexArray(0);
}

void GlRenderer::Impl::ScenePass(const RenderFrame& f, const Mat4& lightVp, bool shadows) {
    const Mat4 vp = f.projection * f.view;
    const Vec3 fogColor = glm::mix(Vec3(f.clearColor.r, f.clearColor.g, f.clearColor.b), Vec3(1), 0.35f);
    const float fogEnd = f.farClip;
    const float fogStart = std::min(f.light.shadowDistance * 1.25f, fogEnd * 0.5f);
    const float fogScale = fogEnd > fogStart ? 1.0f / (fogEnd - fogStart) : 0.0f;

    // Instances: the opaque meshes in their order, then the transparent meshes.
    instances.clear();
    for (const DrawItem& it : f.opaque)
        if (it.kind == DrawItem::Kind::Mesh) {
            instances.emplace_back();
            FillInstance(instances.back(), it);
        }
    const size_t transparentBase = instances.size();
    for (const DrawItem& it : f.transparent)
        if (it.kind == DrawItem::Kind::Mesh) {
            instances.emplace_back();
            FillInstance(instances.back(), it);
        }
    UploadInstances();

    // Line vertices for every line of the frame.
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    const size_t lineBytes = f.lineVertices.size() * sizeof(LineVertex);
    if (lineBytes > lineCapacity) lineCapacity = std::max(lineBytes, lineCapacity * 2);
    if (lineCapacity)
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity), nullptr, GL_STREAM_DRAW);
    if (lineBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(lineBytes), f.lineVertices.data());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors the world's handedness (see Camera), so front faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    auto useMesh = [&]() {
        glUseProgram(mesh.id);
        SetMat4(mesh, "uViewProj", vp);
        SetMat4(mesh, "uShadowViewProj", lightVp);
        const Vec3 toLight = -glm::normalize(f.light.direction);
        SetVec3(mesh, "uToLight", toLight);
        const Color lc = f.light.color;
        SetVec3(mesh, "uLightColor", Vec3(lc.r, lc.g, lc.b) * f.light.intensity * 0.75f);
        const Vec3 amb(f.light.ambient.r, f.light.ambient.g, f.light.ambient.b);
        SetVec3(mesh, "uSky", amb);
        SetVec3(mesh, "uGround", amb * 0.6f);
        glUniform1f(mesh.U("uShadowOn"), shadows ? 1.0f : 0.0f);
        glUniform1f(mesh.U("uShadowStrength"), f.light.shadowStrength);
        SetVec3(mesh, "uFogColor", fogColor);
        glUniform2f(mesh.U("uFog"), fogStart, fogScale);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex : 0);
    };
    auto useLine = [&]() {
        glUseProgram(line.id);
        SetMat4(line, "uViewProj", vp);
        SetVec3(line, "uFogColor", fogColor);
        glUniform2f(line.U("uFog"), fogStart, fogScale);
        glBindVertexArray(lineVao);
    };

    // Opaque meshes, one instanced draw per run of the same mesh.
    useMesh();
    size_t inst = 0;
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
        if (GpuMesh* g = MeshFor(*it.mesh)) {
            glBindVertexArray(g->vao);
            BindInstances(inst);
            DrawMesh(*g, run, false);
        }
        inst += run;
        k += run;
    }

    // Opaque lines (both sides visible).
    glDisable(GL_CULL_FACE);
    useLine();
    for (const DrawItem& it : f.opaque)
        if (it.kind == DrawItem::Kind::Line) DrawTriangles(it.firstVertex, it.vertexCount);

    DrawSky(f);

    // Transparent items in their order, blended, without writing depth.
    if (!f.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        int current = -1;  // 0 mesh program, 1 line program
        size_t tInst = transparentBase;
        for (const DrawItem& it : f.transparent) {
            if (it.kind == DrawItem::Kind::Mesh) {
                if (current != 0) {
                    useMesh();
                    glEnable(GL_CULL_FACE);
                    current = 0;
                }
                if (GpuMesh* g = MeshFor(*it.mesh)) {
                    glBindVertexArray(g->vao);
                    BindInstances(tInst);
                    DrawMesh(*g, 1, false);
                }
                ++tInst;
            } else {
                if (current != 1) {
                    useLine();
                    glDisable(GL_CULL_FACE);
                    current = 1;
                }
                DrawTriangles(it.firstVertex, it.vertexCount);
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlRenderer::Impl::UiPass(const RenderFrame& f, const UiDrawList& list) {
    if (list.quads.empty()) return;
    uiVerts.clear();
    uiVerts.reserve(list.quads.size() * 6);
    for (const UiQuad& q : list.quads) {
        const UiVertex a{q.min.x, q.min.y, q.uvMin.x, q.uvMin.y, q.color.r, q.color.g, q.color.b, q.color.a};
        const UiVertex b{q.max.x, q.min.y, q.uvMax.x, q.uvMin.y, q.color.r, q.color.g, q.color.b, q.color.a};
        const UiVertex c{q.max.x, q.max.y, q.uvMax.x, q.uvMax.y, q.color.r, q.color.g, q.color.b, q.color.a};
        const UiVertex d{q.min.x, q.max.y, q.uvMin.x, q.uvMax.y, q.color.r, q.color.g, q.color.b, q.color.a};
        uiVerts.insert(uiVerts.end(), {a, b, c, a, c, d});
    }
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const size_t bytes = uiVerts.size() * sizeof(UiVertex);
    if (bytes > uiCapacity) uiCapacity = std::max(bytes, uiCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiVerts.data());

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.id);
    glUniform2f(ui.U("uScreen"), static_cast<float>(f.width), static_cast<float>(f.height));
    glBindVertexArray(uiVao);
    // Consecutive quads with the same texture and mode go in one draw.
    size_t first = 0;
    while (first < list.quads.size()) {
        const UiQuad& q = list.quads[first];
        size_t end = first + 1;
        while (end < list.quads.size() && list.quads[end].texture == q.texture &&
               list.quads[end].alphaMask == q.alphaMask)
            ++end;
        int mode = q.texture ? (q.alphaMask ? 2 : 1) : 0;
        if (q.texture) {
            const GLuint tex = TextureFor(*q.texture);
            // A coverage texture is white: textured or masked, its red byte is the alpha.
            if (textures[q.texture->Id()].alphaOnly) mode = 3;
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, tex);
        }
        glUniform1i(ui.U("uMode"), mode);
        DrawTriangles(static_cast<GLint>(first * 6), static_cast<GLsizei>((end - first) * 6));
        first = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::Evict() {
    if (frameNo % 60 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameNo - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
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

// ---- GlRenderer ------------------------------------------------------------------------------------

std::unique_ptr<GlRenderer> GlRenderer::Create(GetProcAddress getProc, bool es, std::string* error) {
    const char* missing = nullptr;
    if (!gl::LoadFunctions(getProc, &missing)) {
        if (error) *error = std::string("OpenGL entry point missing: ") + (missing ? missing : "?");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->es = es;
    if (!impl->Init(error)) return nullptr;
    if (const char* env = std::getenv("SLINGSLICE_SHADOW_MAP"))
        impl->shadowRequest = std::clamp(std::atoi(env), 0, 8192);
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::string GlRenderer::Describe() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + " / " + str(GL_VERSION);
}

std::string GlRenderer::MemoryReport() const {
    size_t meshBytes = 0, textureBytes = 0;
    for (const auto& [id, g] : m->meshes)
        meshBytes += g.bytes;
    for (const auto& [id, t] : m->textures)
        textureBytes += t.bytes;
    const size_t shadowBytes = static_cast<size_t>(m->shadowAllocated) *
                               static_cast<size_t>(m->shadowAllocated) * 2;  // 16-bit depth
    const size_t streamBytes = m->instanceCapacity + m->lineCapacity + m->uiCapacity;
    auto mib = [](size_t b) { return std::to_string(b / 1024) + " KiB"; };
    return "shadow map " + std::to_string(m->shadowAllocated) + "^2 " + mib(shadowBytes) + ", " +
           std::to_string(m->textures.size()) + " textures " + mib(textureBytes) + " (no mip levels), " +
           std::to_string(m->meshes.size()) + " meshes " + mib(meshBytes) + ", per-frame buffers " +
           mib(streamBytes);
}

int GlRenderer::ShadowMapSize() const {
    return m->shadowSize;
}

void GlRenderer::SetShadowMapSize(int texels) {
    m->shadowRequest = texels < 0 ? -1 : std::min(texels, 8192);
}

bool GlRenderer::RecreateAfterContextLoss(std::string* error) {
    m->contextGone = true;
    auto fresh = std::make_unique<Impl>();
    fresh->es = m->es;
    fresh->shadowRequest = m->shadowRequest;
    if (!fresh->Init(error)) return false;
    m = std::move(fresh);
    return true;
}

void GlRenderer::DrawFrame(const RenderFrame& f, const UiDrawList& ui) {
    if (m->contextGone) return;
    ++m->frameNo;
    m->counts = DrawCounts();
    // By default about one shadow texel per screen pixel along the screen's longer side: finer
    // costs a software rasteriser a lot and shows little. At most 2048 (16 MB of depth): a
    // phone's screen would ask for 4096, four times the memory, and the runway gains nothing.
    if (m->shadowFailed) {
        m->shadowSize = 0;
    } else if (m->shadowRequest >= 0) {
        m->shadowSize = m->shadowRequest;
    } else {
        int size = 1024;
        while (size < std::max(f.width, f.height) && size < 2048)
            size *= 2;
        m->shadowSize = size;
    }
    m->lastWidth = f.width;
    m->lastHeight = f.height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (!f.hasCamera) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        const bool shadows = f.light.shadows && f.light.shadowStrength > 0 && m->shadowSize > 0;
        Mat4 lightVp(1.0f);
        float texel = 0;
        if (shadows) {
            m->EnsureShadowMap();
            if (m->shadowSize > 0) {
                lightVp = m->ShadowMatrix(f, texel);
                m->ShadowPass(f, lightVp);
            }
        }
        const bool useShadows = shadows && m->shadowSize > 0;
        glViewport(0, 0, f.width, f.height);
        const Color c = f.clearColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m->ScenePass(f, lightVp, useShadows);
    }
    m->UiPass(f, ui);
    m->Evict();
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        static int reported = 0;
        if (reported++ < 5)
            Log::Error("RENDER: OpenGL error " + std::to_string(err) + " while drawing a frame");
    }
}

bool GlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    width = m->lastWidth;
    height = m->lastHeight;
    if (m->contextGone || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL gives the bottom row first.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row],
                    row);
    return true;
}

DrawCounts GlRenderer::LastDrawCounts() const {
    return m->counts;
}

void GlRenderer::Finish() {
    glFinish();
}

}  // namespace engine
