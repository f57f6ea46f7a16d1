#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlDrawContext.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/render/gl/GlProgramCache.h"
#include "engine/render/gl/GlScenePass.h"
#include "engine/render/gl/GlShadowPass.h"
#include "engine/render/gl/GlSkyPass.h"
#include "engine/render/gl/GlUiPass.h"

namespace engine {

using namespace engine::gl;

// A frame is the shadow pass, the scene's opaque part, the sky, the scene's transparent part,
// then the UI; the passes share the GPU copies, the instance buffer and the draw counts. The UI's
// programs and the scene's are started and finished apart: a frame with no scene in it (a
// loading screen's first) needs only the UI's, and the driver then has less to compile before it.
struct GlRenderer::Impl {
    bool es = false;
    bool contextGone = false;   // the names below died with the context: neither used nor deleted
    int errorsReported = 0;     // frames with an OpenGL error logged (the first few only)
    std::string programFolder;  // where linked programs are kept between runs ("": nowhere)
    GlProgramCache programs;
    GlDrawContext ctx;
    GlShadowPass shadow;
    GlScenePass scene;
    GlSkyPass sky;
    GlUiPass ui;
    int lastWidth = 0, lastHeight = 0;
    bool sceneStarted = false;  // the scene's and the shadow's programs handed to the driver
    bool uiReady = false;       // the UI's programs finished and built
    bool sceneReady = false;    // the scene's and the shadow's too
    std::string failure;        // why a program did not build: the renderer then draws nothing

    ~Impl();
    std::string VersionLine() const { return es ? "#version 300 es\n" : "#version 330 core\n"; }
    void Start(bool withScene);
    void StartScene();
    bool Finish(std::string* error);
    bool FinishUi();
    bool FinishScene();
    bool Failed(std::string* error) const;
    bool Init(std::string* error) {
        Start(true);
        return Finish(error);
    }
};

GlRenderer::Impl::~Impl() {
    if (contextGone) return;
    ctx.gpu.Destroy();
    ctx.instances.Destroy();
    shadow.Destroy();
    scene.Destroy();
    sky.Destroy();
    ui.Destroy();
}

void GlRenderer::Impl::Start(bool withScene) {
    programs.Open(programFolder, es);
    ui.Start(VersionLine(), &programs);
    ctx.instances.Init();
    sky.Init();
    if (withScene) StartScene();
    // Hands the compiles to the driver now rather than at the next wait.
    glFlush();
}

void GlRenderer::Impl::StartScene() {
    if (sceneStarted) return;
    sceneStarted = true;
    scene.Start(VersionLine(), &programs);
    shadow.Start(VersionLine(), &programs);
}

bool GlRenderer::Impl::Failed(std::string* error) const {
    if (failure.empty()) return false;
    if (error) *error = failure;
    return true;
}

bool GlRenderer::Impl::FinishUi() {
    if (!failure.empty()) return false;
    if (uiReady) return true;
    std::string error;
    if (!ui.Finish(&error, &programs)) {
        failure = error.empty() ? "a UI program did not build" : error;
        return false;
    }
    uiReady = true;
    return true;
}

bool GlRenderer::Impl::FinishScene() {
    if (!failure.empty()) return false;
    if (sceneReady) return true;
    StartScene();
    std::string error;
    if (!scene.Finish(&error, &programs) || !shadow.Finish(&error, &programs)) {
        failure = error.empty() ? "a scene program did not build" : error;
        return false;
    }
    sceneReady = true;
    return true;
}

bool GlRenderer::Impl::Finish(std::string* error) {
    const bool built = FinishUi() && (!sceneStarted || FinishScene());
    if (!built) Failed(error);
    return built;
}

// ---- GlRenderer ------------------------------------------------------------------------------------

std::unique_ptr<GlRenderer> GlRenderer::Create(GetProcAddress getProc, bool es, std::string* error,
                                               const std::string& programFolder, ProgramCheck check) {
    const char* missing = nullptr;
    if (!gl::LoadFunctions(getProc, &missing)) {
        if (error) *error = std::string("OpenGL entry point missing: ") + (missing ? missing : "?");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->es = es;
    impl->programFolder = programFolder;
    impl->Start(check == ProgramCheck::Now);
    if (check == ProgramCheck::Now && !impl->Finish(error)) return nullptr;
    if (const char* env = std::getenv("SLINGSLICE_SHADOW_MAP"))
        impl->shadow.SetRequest(std::clamp(std::atoi(env), 0, 8192));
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
    const GlGpuCache& gpu = m->ctx.gpu;
    const int shadowEdge = m->shadow.AllocatedSize();
    const size_t shadowBytes =
        static_cast<size_t>(shadowEdge) * static_cast<size_t>(shadowEdge) * 2;  // 16-bit depth
    const size_t streamBytes =
        m->ctx.instances.CapacityBytes() + m->scene.CapacityBytes() + m->ui.CapacityBytes();
    auto mib = [](size_t b) { return std::to_string(b / 1024) + " KiB"; };
    return "shadow map " + std::to_string(shadowEdge) + "^2 " + mib(shadowBytes) + ", " +
           std::to_string(gpu.TextureCount()) + " textures " + mib(gpu.TextureBytes()) +
           " (no mip levels), " + std::to_string(gpu.MeshCount()) + " meshes " + mib(gpu.MeshBytes()) +
           ", per-frame buffers " + mib(streamBytes);
}

bool GlRenderer::FinishPrograms(std::string* error) {
    return m->Finish(error);
}

bool GlRenderer::ProgramsFailed(std::string* error) const {
    return m->Failed(error);
}

void GlRenderer::StartPrograms() {
    if (m->contextGone) return;
    m->StartScene();
    glFlush();  // to the driver now, not at the next wait
}

int GlRenderer::ProgramsLoaded() const {
    return m->programs.Loaded();
}

int GlRenderer::ShadowMapSize() const {
    return m->shadow.Size();
}

void GlRenderer::SetShadowMapSize(int texels) {
    m->shadow.SetRequest(texels < 0 ? -1 : std::min(texels, 8192));
}

bool GlRenderer::RecreateAfterContextLoss(std::string* error) {
    m->contextGone = true;
    auto fresh = std::make_unique<Impl>();
    fresh->es = m->es;
    fresh->programFolder = m->programFolder;
    fresh->shadow.SetRequest(m->shadow.Request());
    if (!fresh->Init(error)) return false;
    m = std::move(fresh);
    return true;
}

void GlRenderer::DrawFrame(const RenderFrame& f, const UiDrawList& ui) {
    if (m->contextGone) return;
    // A camera over an empty scene leaves its background colour: nothing needs the scene's
    // programs or a shadow map yet (the first frames, under a loading screen).
    const bool drawsScene = f.hasCamera && (f.ItemCount() > 0 || f.skyGradient);
    if (!m->failure.empty()) return;  // logged when it was found
    if (!m->FinishUi() || (drawsScene && !m->FinishScene())) {
        Log::Error("RENDER: cannot draw: " + m->failure);
        return;
    }
    m->ctx.gpu.NextFrame();
    m->ctx.counts = DrawCounts();
    m->shadow.ChooseSize(f.width, f.height);
    m->lastWidth = f.width;
    m->lastHeight = f.height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (!drawsScene) {
        const Color c = f.hasCamera ? f.clearColor : Color::Black();
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        Mat4 lightVp(1.0f);
        const bool useShadows = m->shadow.Draw(f, m->ctx, lightVp);
        glViewport(0, 0, f.width, f.height);
        const Color c = f.clearColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m->scene.Begin(f, lightVp, useShadows ? m->shadow.MapTexture() : 0, m->ctx);
        m->scene.DrawOpaque(f, m->ctx);
        if (f.skyGradient) m->sky.Draw(f, m->scene.LineProgram(), m->ctx);
        m->scene.DrawTransparent(f, m->ctx);
    }
    m->ui.Draw(f.width, f.height, ui, m->ctx);
    m->ctx.gpu.Evict();
    // A lost WebGL context answers CONTEXT_LOST_WEBGL once: the platform reports the loss, and
    // nothing was drawn wrong.
    constexpr GLenum kContextLostWebgl = 0x9242;
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR && err != kContextLostWebgl) {
        if (m->errorsReported++ < 5)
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
    return m->ctx.counts;
}

void GlRenderer::Finish() {
    glFinish();
}

}  // namespace engine
