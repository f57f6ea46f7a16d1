#include "engine/render/gl/GlShadowPass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlDrawContext.h"
#include "engine/render/gl/GlGpuCache.h"
#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

void GlShadowPass::Start(const std::string& versionLine, GlProgramCache* cache) {
    StartProgram(depth, versionLine, shaders::kDepthVs, shaders::kDepthFs, "shadow", cache);
    // The far plane over the whole map, laid out as a mesh is (see GlGpuCache), so that the
    // driver draws it with the casters' vertex shader.
    const float v[4][10] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    const GLuint idx[6] = {0, 1, 2, 0, 2, 3};
    glGenVertexArrays(1, &clearVao);
    glGenBuffers(1, &clearVbo);
    glGenBuffers(1, &clearIbo);
    glBindVertexArray(clearVao);
    glBindBuffer(GL_ARRAY_BUFFER, clearVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STATIC_DRAW);
    SetMeshVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, clearIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
    for (GLuint a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

bool GlShadowPass::Finish(std::string* error, GlProgramCache* cache) {
    return FinishProgram(depth, error, cache);
}

void GlShadowPass::Destroy() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    if (clearVao) glDeleteVertexArrays(1, &clearVao);
    if (clearVbo) glDeleteBuffers(1, &clearVbo);
    if (clearIbo) glDeleteBuffers(1, &clearIbo);
    fbo = tex = clearVao = clearVbo = clearIbo = 0;
    DeleteProgram(depth);
}

// By default about one shadow texel per screen pixel along the screen's longer side: finer costs a
// software rasteriser a lot and shows little. At most 2048 (16 MB of depth): a phone's screen
// would ask for 4096, four times the memory, and the runway gains nothing.
void GlShadowPass::ChooseSize(int width, int height) {
    if (failed) {
        size = 0;
    } else if (request >= 0) {
        size = request;
    } else {
        int edge = 1024;
        while (edge < std::max(width, height) && edge < 2048)
            edge *= 2;
        size = edge;
    }
}

bool GlShadowPass::Draw(const RenderFrame& f, GlDrawContext& ctx, Mat4& lightVp) {
    const bool shadows = f.light.shadows && f.light.shadowStrength > 0 && size > 0;
    float texel = 0;
    if (shadows) {
        EnsureMap();
        if (size > 0) {
            lightVp = LightMatrix(f, texel);
            DrawCasters(f, ctx, lightVp);
        }
    }
    return shadows && size > 0;
}

void GlShadowPass::EnsureMap() {
    if (allocated == size) return;
    if (!tex) glGenTextures(1, &tex);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    // 16 bits of depth: over the light's some hundred units that is steps of a few millimetres,
    // far below the bias, at half the memory and bandwidth of 24 (stored in 32) bits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("RENDER: the shadow map framebuffer is not complete; shadows are off");
        failed = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    allocated = size;
    heldSize = 0;  // the new map holds nothing yet
}

// An orthographic light view around the slice of the camera's view up to the shadow distance:
// the box of that slice as the light sees it, its size rounded up to whole units (it changes only
// when the camera turns) and its corner moved in whole texels, so shadow edges stay put while the
// camera moves.
Mat4 GlShadowPass::LightMatrix(const RenderFrame& f, float& texel) const {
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
    const float edge = static_cast<float>(std::max(1, size));
    Vec2 extent(std::ceil(hi.x - lo.x + 1.0f), std::ceil(hi.y - lo.y + 1.0f));
    const Vec2 texelSize = extent / edge;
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

namespace {

// The texels of a `size` map that a mesh's box at `model` covers as the light sees it, with a
// margin for rasterising and the lookup's filter: x0, y0, x1, y1 (exclusive).
std::array<int, 4> TexelRect(const Mesh& mesh, const Mat4& lightVpModel, int size) {
    const Bounds b = mesh.LocalBounds();
    const Vec3 lo = b.Min(), hi = b.Max();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int k = 0; k < 8; ++k) {
        const Vec4 p = lightVpModel * Vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const float s = static_cast<float>(size) * 0.5f;
    auto texel = [&](float ndc) { return std::clamp(ndc * s + s, -4.0f, static_cast<float>(size) + 4.0f); };
    constexpr int kMargin = 2;
    return {std::max(0, static_cast<int>(std::floor(texel(x0))) - kMargin),
            std::max(0, static_cast<int>(std::floor(texel(y0))) - kMargin),
            std::min(size, static_cast<int>(std::ceil(texel(x1))) + kMargin),
            std::min(size, static_cast<int>(std::ceil(texel(y1))) + kMargin)};
}

bool SameCaster(const GlShadowPass::Caster& a, const GlShadowPass::Caster& b) {
    return a.mesh == b.mesh && a.version == b.version && std::memcmp(a.model, b.model, sizeof a.model) == 0;
}
bool CasterBefore(const GlShadowPass::Caster& a, const GlShadowPass::Caster& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.version != b.version) return a.version < b.version;
    return std::memcmp(a.model, b.model, sizeof a.model) < 0;
}

}  // namespace

void GlShadowPass::DrawCasters(const RenderFrame& f, GlDrawContext& ctx, const Mat4& lightVp) {
    // What the map shows: the light's view and every caster's mesh and placement. When that is
    // what the map already holds (a still scene, a menu), the pass is skipped; when only some
    // casters moved (the knife being aimed), only the texels they cover, before and after, are
    // cleared and drawn again, every caster clipped to them.
    std::vector<Caster>& now = casters[1];
    now.clear();
    ctx.instances.list.clear();
    for (const DrawItem& it : f.opaque)
        if (it.kind == DrawItem::Kind::Mesh && it.castShadows) {
            ctx.instances.list.emplace_back();
            FillInstance(ctx.instances.list.back(), it);
            Caster c;
            c.mesh = it.mesh->Id();
            c.version = it.mesh->Version();
            std::memcpy(c.model, &it.model[0][0], sizeof c.model);
            c.rect = TexelRect(*it.mesh, lightVp * it.model, size);
            now.push_back(c);
        }
    std::sort(now.begin(), now.end(), CasterBefore);
    const bool sameView = heldSize == size && std::memcmp(&heldView[0][0], &lightVp[0][0], sizeof(Mat4)) == 0;
    // The texels where the held map and this frame's differ: the casters found in one list only.
    int x0 = size, y0 = size, x1 = 0, y1 = 0;
    auto grow = [&](const Caster& c) {
        x0 = std::min(x0, c.rect[0]), y0 = std::min(y0, c.rect[1]);
        x1 = std::max(x1, c.rect[2]), y1 = std::max(y1, c.rect[3]);
    };
    if (sameView) {
        const std::vector<Caster>& held = casters[0];
        size_t a = 0, b = 0;
        while (a < held.size() || b < now.size()) {
            if (a < held.size() && b < now.size() && SameCaster(held[a], now[b])) {
                ++a, ++b;
            } else if (b >= now.size() || (a < held.size() && CasterBefore(held[a], now[b]))) {
                grow(held[a++]);
            } else {
                grow(now[b++]);
            }
        }
        if (x0 >= x1 || y0 >= y1) return;  // nothing changed
    }
    std::swap(casters[0], casters[1]);
    heldView = lightVp;
    heldSize = size;
    // A part of the map is worth it while it is clearly smaller than the whole.
    const bool part = sameView && int64_t(x1 - x0) * (y1 - y0) * 2 < int64_t(size) * size;
    if (!part) x0 = y0 = 0, x1 = y1 = size;
    ctx.counts.shadowTexels += int64_t(x1 - x0) * (y1 - y0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, size, size);
    if (part) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
    }
    glDepthMask(GL_TRUE);
    if (part) {
        // A scissored clear is a quad the driver draws with shaders of its own; on software GL that
        // is a vertex, a fragment and a triangle-setup variant compiled and kept for the run. The
        // far plane drawn by the depth program, with the casters' state but for the depth test,
        // writes the same depths and costs one fragment variant.
        Instance& at = ctx.instances.list.emplace_back();
        const Mat4 identity(1.0f);
        std::memcpy(at.model, &identity[0][0], sizeof at.model);
        ctx.instances.Upload();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);  // pushes the far plane past 1, which the depth clamps to 1
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(depth.id);
        SetMat4(depth, "uViewProj", identity);
        glBindVertexArray(clearVao);
        ctx.instances.Bind(ctx.instances.list.size() - 1);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, 1);
        ++ctx.counts.drawCalls;
        ctx.instances.list.pop_back();
        if (ctx.instances.list.empty()) {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindVertexArray(0);
        }
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (!ctx.instances.list.empty()) {
        if (!part) ctx.instances.Upload();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(depth.id);
        SetMat4(depth, "uViewProj", lightVp);
        size_t i = 0, n = 0;
        const DrawItem* runStart = nullptr;
        auto flush = [&](size_t count) {
            if (!count || !runStart) return;
            GpuMesh* g = ctx.gpu.MeshFor(*runStart->mesh);
            if (g) {
                glBindVertexArray(g->vao);
                ctx.instances.Bind(i);
                ctx.DrawMesh(*g, count, true);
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
    }
    if (part) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
