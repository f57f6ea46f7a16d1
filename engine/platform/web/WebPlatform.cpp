#include "engine/platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";

// Where the canvas sits on the page (CSS pixels), for events reported in page coordinates.
EM_JS(void, slingslice_canvas_origin, (double* x, double* y), {
    var c = document.getElementById('canvas');
    var r = c ? c.getBoundingClientRect() : {left : 0, top : 0};
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});

// Whether the browser draws WebGL in software (SwiftShader, llvmpipe), asked of a throwaway
// context: the page's own context takes its edge smoothing once, at creation. Browsers that hide
// the renderer's name count as hardware. The page may have asked already
// (Module.slingsliceSoftwareWebgl), when it checked for WebGL 2.
EM_JS(int, slingslice_software_webgl, (), {
    if (typeof Module['slingsliceSoftwareWebgl'] == 'boolean')
        return Module['slingsliceSoftwareWebgl'] ? 1 : 0;
    try {
        var gl = document.createElement('canvas').getContext('webgl2');
        if (!gl) return 0;
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
        name = name.toLowerCase();
        var soft = [ 'swiftshader', 'llvmpipe', 'softpipe', 'software' ];
        for (var i = 0; i < soft.length; i++)
            if (name.indexOf(soft[i]) >= 0) return 1;
        return 0;
    } catch (e) {
        return 0;
    }
});

// The names of the attributes in which a context's real ones (`got`) differ from `want`; empty when
// they are alike.
std::string AttributesUnlike(const EmscriptenWebGLContextAttributes& got,
                             const EmscriptenWebGLContextAttributes& want) {
    const std::pair<const char*, bool> differs[] = {
        {"alpha", !got.alpha != !want.alpha},
        {"depth", !got.depth != !want.depth},
        {"stencil", !got.stencil != !want.stencil},
        {"antialias", !got.antialias != !want.antialias},
        {"premultipliedAlpha", !got.premultipliedAlpha != !want.premultipliedAlpha},
        {"preserveDrawingBuffer", !got.preserveDrawingBuffer != !want.preserveDrawingBuffer},
    };
    std::string out;
    for (const auto& [name, odd] : differs)
        if (odd) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// A frame's cost is its pixels: a software renderer shades each one on the CPU, and a phone's
// GPU pays for every pixel of a 3x screen. So WebGL drawn in software takes at most one drawing
// pixel per CSS pixel and a 540x960 window's pixels in all (on a 390x844 phone at 2x: 390x844,
// the battle two to three times as fast as at 780x1688), and elsewhere the drawing buffer holds
// at most a 1080x1920 screen's. The canvas keeps its size on the page and the browser scales the
// picture up, smoothed.
constexpr double kSoftwarePixels = 540.0 * 960.0;
constexpr double kHardwarePixels = 1080.0 * 1920.0;

/// Drawing pixels per CSS pixel for a canvas of cssW x cssH.
double DrawingRatio(double cssW, double cssH, double deviceRatio, bool software) {
    const double budget = software ? kSoftwarePixels : kHardwarePixels;
    const double ratio =
        std::min(software ? std::min(deviceRatio, 1.0) : deviceRatio, std::sqrt(budget / (cssW * cssH)));
    return std::max(0.25, ratio);
}

enum class PointerKind : int32_t { Down, Move, Up };

struct PointerEvent {
    PointerKind kind;
    double x, y;  // CSS pixels from the canvas's top left
};

}  // namespace

struct WebPlatform::Impl {
    Engine* engine = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    GlRenderer* renderer = nullptr;  // made by CreateRenderBackend, owned by the render system
    bool contextLost = false;
    bool software = false;   // WebGL drawn in software: no edge smoothing asked for
    bool smoothing = false;  // the context's edge smoothing, as the browser granted it
    double lastTime = 0;
    // Buffered between frames, fed to the input at frame step 1.
    std::vector<PointerEvent> events;
    long finger = 0;
    bool fingerDown = false;
    bool mouseDown = false;
    int drawW = 1, drawH = 1;
    double cssW = 1, cssH = 1;

    void Push(PointerKind kind, double pageX, double pageY) {
        double ox = 0, oy = 0;
        slingslice_canvas_origin(&ox, &oy);
        events.push_back({kind, pageX - ox, pageY - oy});
    }

    // CSS pixels from the canvas's top left to drawable pixels (bottom-left origin, the centre
    // of the CSS pixel).
    Vec2 ToDrawable(double x, double y) const {
        const double sx = cssW > 0 ? drawW / cssW : 1.0, sy = cssH > 0 ? drawH / cssH : 1.0;
        return Vec2(static_cast<float>((std::floor(x) + 0.5) * sx),
                    static_cast<float>(drawH - (std::floor(y) + 0.5) * sy));
    }

    // Keeps the drawing buffer at the canvas's CSS size times the device pixel ratio, within the
    // pixel budget; the browser scales the picture up to the canvas's size.
    void FitCanvas() {
        double w = 0, h = 0;
        if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w <= 0 || h <= 0)
            return;
        const double ratio = DrawingRatio(w, h, emscripten_get_device_pixel_ratio(), software);
        const int bw = std::max(1, static_cast<int>(std::lround(w * ratio)));
        const int bh = std::max(1, static_cast<int>(std::lround(h * ratio)));
        cssW = w;
        cssH = h;
        if (bw != drawW || bh != drawH) {
            emscripten_set_canvas_element_size(kCanvas, bw, bh);
            drawW = bw;
            drawH = bh;
        }
    }
};

namespace {

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* m = static_cast<WebPlatform::Impl*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                if (m->fingerDown || m->mouseDown) break;
                m->fingerDown = true;
                m->finger = t.identifier;
                m->Push(PointerKind::Down, static_cast<double>(t.clientX), static_cast<double>(t.clientY));
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                if (m->fingerDown && t.identifier == m->finger)
                    m->Push(PointerKind::Move, static_cast<double>(t.clientX),
                            static_cast<double>(t.clientY));
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
            case EMSCRIPTEN_EVENT_TOUCHCANCEL:
                if (m->fingerDown && t.identifier == m->finger) {
                    m->fingerDown = false;
                    m->Push(PointerKind::Up, static_cast<double>(t.clientX), static_cast<double>(t.clientY));
                }
                break;
            default:
                break;
        }
    }
    // Handled: no scrolling or zooming, and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* m = static_cast<WebPlatform::Impl*>(user);
    const double x = static_cast<double>(e->clientX), y = static_cast<double>(e->clientY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0 || m->fingerDown || m->mouseDown) return EM_FALSE;
            m->mouseDown = true;
            m->Push(PointerKind::Down, x, y);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0 || !m->mouseDown) return EM_FALSE;
            m->mouseDown = false;
            m->Push(PointerKind::Up, x, y);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (m->fingerDown) return EM_FALSE;
            m->Push(PointerKind::Move, x, y);
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto* m = static_cast<WebPlatform::Impl*>(user);
    // Told at once: a page that turns hidden may be frozen or closed before its next frame.
    Log::Info(e->hidden ? "PLATFORM: the page was hidden" : "PLATFORM: the page is shown again");
    if (m->engine) m->engine->ReportFocus(!e->hidden);
    // A hidden page may be closed without another word: what the game saved goes to the
    // browser's storage now (after the focus listeners, which may have saved something).
    if (e->hidden) WebStorage::Flush();
    return EM_FALSE;
}

// The renderer's GL objects die with the context. Handled (true): only then does the browser
// give the context back.
EM_BOOL OnContextLost(int, const void*, void* user) {
    auto* m = static_cast<WebPlatform::Impl*>(user);
    m->contextLost = true;
    Log::Warning("PLATFORM: the WebGL context was lost; drawing waits until the browser restores it");
    EM_ASM({
        if (Module['onSlingsliceContextLost']) Module['onSlingsliceContextLost']();
    });
    return EM_TRUE;
}

// The context is back, empty: the renderer makes its objects again and drawing goes on.
EM_BOOL OnContextRestored(int, const void*, void* user) {
    auto* m = static_cast<WebPlatform::Impl*>(user);
    emscripten_webgl_make_context_current(m->context);
    std::string error = "no renderer";
    const bool ok = m->renderer && m->renderer->RecreateAfterContextLoss(&error);
    if (ok) {
        m->contextLost = false;
        Log::Info("PLATFORM: the WebGL context was restored; the renderer made its objects again");
    } else {
        Log::Error("PLATFORM: the WebGL context was restored but the renderer cannot draw on it: " + error);
    }
    EM_ASM(
        {
            if (Module['onSlingsliceContextRestored']) Module['onSlingsliceContextRestored']($0 != 0);
        },
        ok ? 1 : 0);
    return EM_TRUE;
}

}  // namespace

std::unique_ptr<WebPlatform> WebPlatform::Create(Engine& engine, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->engine = &engine;
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) {
        if (error) *error = "the page has no canvas with the id \"canvas\"";
        return nullptr;
    }
    impl->software = slingslice_software_webgl() != 0;
    impl->FitCanvas();

    EmscriptenWebGLContextAttributes attr;
    emscripten_webgl_init_context_attributes(&attr);
    attr.majorVersion = 2;
    attr.minorVersion = 0;
    attr.alpha = EM_FALSE;
    attr.depth = EM_TRUE;
    attr.stencil = EM_FALSE;
    // Edge smoothing costs little on a phone's GPU and the picture is all diagonal edges; a
    // software renderer pays for it with half its frame rate, so there it stays off, as on the
    // desktop.
    attr.antialias = impl->software ? EM_FALSE : EM_TRUE;
    attr.premultipliedAlpha = EM_TRUE;
    attr.preserveDrawingBuffer = EM_FALSE;
    attr.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    // The renderer draws with WebGL 2's own calls only. Switching on every extension the browser
    // offers (emscripten's default) asks for each in turn, some 20 ms of a software renderer's
    // start-up.
    attr.enableExtensionsByDefault = EM_FALSE;
    // Where WebGL is drawn in software the page has made this context already, asking whether it
    // could (web/shell.html), and the browser hands that one out with the page's attributes,
    // checked below. Elsewhere the canvas is fresh and the browser grants what it can.
    impl->context = emscripten_webgl_create_context(kCanvas, &attr);
    if (impl->context <= 0) {
        if (error) *error = "the browser offers no WebGL 2 context (" + std::to_string(impl->context) + ")";
        return nullptr;
    }
    EmscriptenWebGLContextAttributes got = attr;
    emscripten_webgl_get_context_attributes(impl->context, &got);
    impl->smoothing = got.antialias;
    if (const std::string odd = impl->software ? AttributesUnlike(got, attr) : ""; !odd.empty())
        Log::Warning("PLATFORM: the canvas's WebGL context was made with other attributes than the game's (" +
                     odd + "); the picture may differ");
    emscripten_webgl_make_context_current(impl->context);

    Impl* m = impl.get();
    emscripten_set_touchstart_callback(kCanvas, m, EM_FALSE, &OnTouch);
    emscripten_set_touchmove_callback(kCanvas, m, EM_FALSE, &OnTouch);
    emscripten_set_touchend_callback(kCanvas, m, EM_FALSE, &OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, m, EM_FALSE, &OnTouch);
    // The press starts on the canvas; its moves and release count wherever the mouse goes.
    emscripten_set_mousedown_callback(kCanvas, m, EM_FALSE, &OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m, EM_FALSE, &OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, m, EM_FALSE, &OnMouse);
    emscripten_set_visibilitychange_callback(m, EM_FALSE, &OnVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, m, EM_FALSE, &OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, m, EM_FALSE, &OnContextRestored);
    impl->lastTime = emscripten_get_now();
    return std::unique_ptr<WebPlatform>(new WebPlatform(std::move(impl)));
}

WebPlatform::WebPlatform(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}

WebPlatform::~WebPlatform() {
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    if (m->context > 0) emscripten_webgl_destroy_context(m->context);
}

std::unique_ptr<RenderBackend> WebPlatform::CreateRenderBackend(std::string* error) {
    emscripten_webgl_make_context_current(m->context);
    auto getProc = [](const char* name) -> void* { return emscripten_webgl_get_proc_address(name); };
    auto renderer = GlRenderer::Create(getProc, true, error, "", GlRenderer::ProgramCheck::Later);
    m->renderer = renderer.get();
    return renderer;
}

bool WebPlatform::FinishRenderer(std::string* error) {
    if (!m->renderer) {
        if (error) *error = "there is no renderer";
        return false;
    }
    return m->renderer->FinishPrograms(error);
}

bool WebPlatform::RendererFailed(std::string* error) const {
    return m->renderer && m->renderer->ProgramsFailed(error);
}

void WebPlatform::StartRendererPrograms() {
    if (m->renderer && !m->contextLost) m->renderer->StartPrograms();
}

bool WebPlatform::ContextLost() const {
    return m->contextLost;
}

void WebPlatform::DrawableSize(int& w, int& h) const {
    w = m->drawW;
    h = m->drawH;
}

Vec2 WebPlatform::DrawableToPage(const Vec2& pixel) const {
    double ox = 0, oy = 0;
    slingslice_canvas_origin(&ox, &oy);
    const double sx = m->drawW > 0 ? m->cssW / m->drawW : 1.0, sy = m->drawH > 0 ? m->cssH / m->drawH : 1.0;
    return Vec2(static_cast<float>(ox + pixel.x * sx), static_cast<float>(oy + (m->drawH - pixel.y) * sy));
}

std::string WebPlatform::Describe() const {
    return "WebGL 2 context on " + std::string(kCanvas) + ", drawing buffer " + std::to_string(m->drawW) +
           "x" + std::to_string(m->drawH) + " for " + std::to_string(static_cast<int>(m->cssW)) + "x" +
           std::to_string(static_cast<int>(m->cssH)) + " CSS pixels" +
           (m->software ? ", software WebGL" : "") +
           (m->smoothing ? ", edge smoothing" : ", no edge smoothing");
}

void WebPlatform::PollEvents(Engine& engine) {
    m->FitCanvas();
    if (m->drawW != engine.ScreenWidth() || m->drawH != engine.ScreenHeight())
        engine.SetScreenSize(m->drawW, m->drawH);
    std::vector<PointerEvent> events;
    events.swap(m->events);
    for (const PointerEvent& e : events) {
        const Vec2 p = m->ToDrawable(e.x, e.y);
        switch (e.kind) {
            case PointerKind::Down:
                Input::FeedPointerDown(p);
                break;
            case PointerKind::Move:
                Input::FeedPointerMove(p);
                break;
            case PointerKind::Up:
                Input::FeedPointerUp(p);
                break;
        }
    }
}

double WebPlatform::FrameDelta() {
    const double now = emscripten_get_now();
    const double dt = (now - m->lastTime) / 1000.0;
    m->lastTime = now;
    return dt;
}

}  // namespace engine
