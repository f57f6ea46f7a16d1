/*
 * Runs the game in an SDL window with an OpenGL context. Create picks the best context the machine
 * gives and hands the finished Impl to the platform object, which shares it between all its
 * methods. Each frame, PollEvents turns SDL events into pointer, focus, quit and size reports for
 * the engine, FrameDelta measures the time since its last call, and Present swaps the buffers and
 * waits if a frame rate has to be held. Mouse and touch feed one single pointer, so whichever is
 * pressed first keeps the other out.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {

struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    bool vsync = false;
    bool fullscreen = false;
    // Two separate clocks: this one is moved by FrameDelta, lastPresentTick by Present, so waiting
    // for the frame rate does not disturb the measured delta.
    uint64_t lastDeltaTick = 0;
    uint64_t lastPresentTick = 0;
    double lastWaitMs = 0;
    // Only meaningful while fingerDown is true.
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool mouseDown = false;
    bool pace = true;
    int msaa = 0;

    ~Impl() {
        // The context goes before the window it was made for, and video shuts down last. Null
        // members are skipped, so a half-built Impl can be destroyed too.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Window points (top-left origin) to drawable pixels (bottom-left origin), pixel centres.
    Vec2 FromWindow(int x, int y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // The two sizes differ on high-density displays. With a 540x960 window and a 1080x1920
        // drawable, the point (10, 20) becomes (21, 1879): 10.5 * 2 across, and 1920 - 20.5 * 2 up
        // from the bottom.
        const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
        return Vec2((static_cast<float>(x) + 0.5f) * sx,
                    static_cast<float>(dh) - (static_cast<float>(y) + 0.5f) * sy);
    }
    // Touch positions come normalised to the window (0..1 from the top left).
    Vec2 FromTouch(float nx, float ny) const {
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // No half pixel is added, as a touch is already a continuous position: (0.25, 0.25) on
        // 1080x1920 gives (270, 1440).
        return Vec2(nx * static_cast<float>(dw), (1.0f - ny) * static_cast<float>(dh));
    }
};

namespace {

// Makes one attempt at a window with a context. The attributes must be set before the window is
// created, since they choose its pixel format, so each combination needs a new window. On failure
// both pointers are null again and the next attempt can start; m.window must be null on entry,
// because it is overwritten without being freed.
bool CreateContext(SdlPlatform::Impl& m, const WindowOptions& o, bool es, int msaa, std::string* error) {
    // Clears what an earlier attempt set, so that attempts do not influence each other.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    // Asks for 3.0 with ES and 3.3 with desktop GL.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa > 1 ? msaa : 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // This mode keeps the desktop's resolution, so o.width and o.height do not decide the
    // fullscreen size.
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                o.height, flags);
    if (!m.window) {
        if (error) *error = SDL_GetError();
        return false;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
        if (error) *error = SDL_GetError();
        SDL_DestroyWindow(m.window);
        m.window = nullptr;
        return false;
    }
    m.es = es;
    // Records the sample count that was asked for; 0 stands for no smoothing.
    m.msaa = msaa > 1 ? msaa : 0;
    return true;
}

// Whether the current context draws on the CPU (Mesa's llvmpipe or softpipe, and the like).
bool IsSoftwareRenderer() {
    using GetString = const unsigned char* (*)(unsigned int);
    // Needs a current context. If the function or the name cannot be had, the renderer counts as a
    // GPU.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* r = getString(0x1F01);  // GL_RENDERER
    const std::string name = r ? reinterpret_cast<const char*>(r) : "";
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const WindowOptions& o, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no display available (") + SDL_GetError() + ")";
        return nullptr;
    }
    // SDL falls back to drawing off screen when there is no display at all; only take that when
    // it was asked for by name (SDL_VIDEODRIVER=offscreen, for benchmarks and tools).
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string drv = driver ? driver : "";
    if ((drv == "offscreen" || drv == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        return nullptr;
    }
    // From here on the Impl destructor shuts video down, so the later failure returns do not do it
    // themselves.
    auto impl = std::make_unique<Impl>();
    // Tried in order: desktop GL with smoothing, desktop GL, then GL ES 3 (SLINGSLICE_GL=es forces ES).
    const char* want = SDL_getenv("SLINGSLICE_GL");
    const bool forceEs = want && std::string(want) == "es";
    int msaa = o.msaa;
    // A negative count means that the choice is left to the code below.
    bool autoMsaa = msaa < 0;
    if (const char* env = SDL_getenv("SLINGSLICE_MSAA")) {
        // The variable wins over the option and ends the automatic choice, so no second window is
        // tried. Text that is not a number counts as 0.
        msaa = SDL_atoi(env);
        autoMsaa = false;
    }
    if (autoMsaa) msaa = 4;
    std::string err;
    // With 4 samples the order is GL 4x, GL without, ES 4x, ES without; the first success ends it.
    // When all fail, err holds the reason of the last attempt.
    auto open = [&](int samples) {
        for (bool es : {false, true}) {
            if (forceEs && !es) continue;
            for (int s : {samples > 1 ? samples : 0, 0})
                if (CreateContext(*impl, o, es, s, &err)) return true;
        }
        return false;
    };
    // Edge smoothing multiplies a software rasteriser's work, so by default it is for real GPUs
    // only. The window without it comes first: on a software rasteriser (the slow devices) it is
    // the one kept, and only a GPU, where a second window is cheap, pays for asking again.
    if (!open(autoMsaa ? 0 : msaa)) {
        if (error) *error = "cannot create an OpenGL 3.3 or OpenGL ES 3 window (" + err + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (autoMsaa && !IsSoftwareRenderer()) {
        // Both are released and cleared by hand because open overwrites the pointers. If the
        // smoothed window cannot be had, open itself goes back to one without smoothing.
        SDL_GL_DeleteContext(impl->context);
        SDL_DestroyWindow(impl->window);
        impl->context = nullptr;
        impl->window = nullptr;
        if (!open(msaa)) {
            if (error) *error = "cannot create an OpenGL 3.3 or OpenGL ES 3 window (" + err + ")";
            return nullptr;
        }
        SDL_GL_MakeCurrent(impl->window, impl->context);
    }
    // The swap interval belongs to the current context, so it is set after the final one is
    // chosen. The flag is true only if the driver accepted it, and PacingRate relies on that.
    impl->vsync = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Set explicitly, as a context may start with vsync on.
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    impl->fullscreen = o.fullscreen;
    impl->pace = o.pace;
    // Both clocks start here, so the first delta does not include the time spent opening windows.
    impl->lastDeltaTick = SDL_GetPerformanceCounter();
    impl->lastPresentTick = impl->lastDeltaTick;
    // Touch input arrives as touch events; the mouse copies SDL makes of them are ignored below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(impl)));
}

SdlPlatform::SdlPlatform(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
SdlPlatform::~SdlPlatform() = default;

std::unique_ptr<RenderBackend> SdlPlatform::CreateRenderBackend(std::string* error,
                                                                const std::string& programFolder) {
    // GL functions are looked up for the current context, so it has to be this one before the
    // renderer loads them.
    SDL_GL_MakeCurrent(m->window, m->context);
    auto getProc = [](const char* name) -> void* { return SDL_GL_GetProcAddress(name); };
    return GlRenderer::Create(getProc, m->es, error, programFolder);
}

bool SdlPlatform::VsyncActive() const {
    return m->vsync;
}
bool SdlPlatform::IsFullscreen() const {
    return m->fullscreen;
}

void SdlPlatform::SetFullscreen(bool on) {
    // The flag changes only when SDL agrees, so F11 toggles from the window's real state after a
    // refusal.
    if (SDL_SetWindowFullscreen(m->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        m->fullscreen = on;
    } else {
        Log::Warning(std::string("PLATFORM: fullscreen switch refused: ") + SDL_GetError());
    }
}

void SdlPlatform::DrawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(m->window, &w, &h);
}

std::string SdlPlatform::Describe() const {
    int w = 0, h = 0;
    DrawableSize(w, h);
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("video driver ") + (driver ? driver : "?") + ", " +
           (m->es ? "OpenGL ES 3" : "OpenGL 3.3 core") + " context, drawable " + std::to_string(w) + "x" +
           std::to_string(h) + ", vsync " + (m->vsync ? "on" : "off") + ", smoothing " +
           (m->msaa ? std::to_string(m->msaa) + "x" : "off");
}

void SdlPlatform::PollEvents(Engine& engine) {
    SDL_Event e;
    // Empties the whole queue, so several presses and moves can reach the input in one frame, in
    // SDL's order.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                engine.RequestQuit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                engine.ReportFocus(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine.ReportFocus(true);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.ReportFocus(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.ReportFocus(true);
                break;
            case SDL_KEYDOWN:
                // Key repeats are ignored, so holding F11 switches once.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!m->fullscreen);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    m->fingerDown)
                    break;
                m->mouseDown = true;
                Input::FeedPointerDown(m->FromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                // A release counts only if its press was fed. A button pressed while a finger was
                // down is dropped at both ends.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !m->mouseDown)
                    break;
                m->mouseDown = false;
                Input::FeedPointerUp(m->FromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || m->fingerDown) break;
                // Moves are fed with no button down too, so the pointer position follows a
                // hovering mouse.
                Input::FeedPointerMove(m->FromWindow(e.motion.x, e.motion.y));
                break;
            // One finger is the pointer: the first one down, until it lifts.
            case SDL_FINGERDOWN:
                // Further fingers are ignored until the first lifts; the id check below keeps
                // their moves and lifts out as well.
                if (m->fingerDown || m->mouseDown) break;
                m->fingerDown = true;
                m->finger = e.tfinger.fingerId;
                Input::FeedPointerDown(m->FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (m->fingerDown && e.tfinger.fingerId == m->finger)
                    Input::FeedPointerMove(m->FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (m->fingerDown && e.tfinger.fingerId == m->finger) {
                    m->fingerDown = false;
                    Input::FeedPointerUp(m->FromTouch(e.tfinger.x, e.tfinger.y));
                }
                break;
            default:
                break;
        }
    }
    // The size is compared on every poll instead of waiting for a resize event, which also covers
    // the first frame and fullscreen switches. A zero size is not passed on.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    if (w > 0 && h > 0 && (w != engine.ScreenWidth() || h != engine.ScreenHeight()))
        engine.SetScreenSize(w, h);
}

double SdlPlatform::FrameDelta() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt =
        static_cast<double>(now - m->lastDeltaTick) / static_cast<double>(SDL_GetPerformanceFrequency());
    // Each call starts the next measurement, so a second call in the same frame would take time
    // away from the next delta.
    m->lastDeltaTick = now;
    return dt;
}

// Gives the rate Present must hold by waiting, or 0 for no waiting. Without a target, vsync alone
// paces the frames, and without vsync kDefaultRate does.
int SdlPlatform::PacingRate() const {
    if (!m->pace) return 0;
    const int target = Time::TargetFrameRate();
    if (target > 0) {
        if (!m->vsync) return target;
        // Vsync already paces at the display's rate; only a lower target needs waiting for.
        SDL_DisplayMode mode{};
        const int refresh =
            SDL_GetWindowDisplayMode(m->window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        // The margin of a tenth keeps targets near the refresh rate on vsync alone. At 60 Hz the
        // limit is 54: a target of 30 is waited for, while 54 or 60 gives 0. An unknown refresh
        // rate counts as 60.
        return target < refresh * 9 / 10 ? target : 0;
    }
    return m->vsync ? 0 : kDefaultRate;
}

double SdlPlatform::LastPacingWaitMs() const {
    return m->lastWaitMs;
}

void SdlPlatform::Present(Engine& /*engine*/) {
    SDL_GL_SwapWindow(m->window);
    // Hold the frame until the pacing interval has passed.
    const int fps = PacingRate();
    const uint64_t freq = SDL_GetPerformanceFrequency();
    // Stays 0 for frames that are late or not paced.
    m->lastWaitMs = 0;
    if (fps > 0) {
        const uint64_t interval = freq / static_cast<uint64_t>(fps);
        // Counted from the previous frame's mark, so the time the game spent on this frame is part
        // of the interval. At 60 fps that is about 16.7 ms: after 10 ms of work some 6.7 ms are
        // left.
        const uint64_t deadline = m->lastPresentTick + interval;
        uint64_t now = SDL_GetPerformanceCounter();
        if (now < deadline) {
            const double waitMs = static_cast<double>(deadline - now) * 1000.0 / static_cast<double>(freq);
            // SDL_Delay can sleep too long, so it is asked for less and the loop below spins
            // through the rest. A wait of 10 ms sleeps for 8, as 8.5 is cut to whole milliseconds.
            if (waitMs > 2.0) SDL_Delay(static_cast<Uint32>(waitMs - 1.5));
            while ((now = SDL_GetPerformanceCounter()) < deadline) {
            }
            // The deadline is stored instead of the present time, so small overshoots do not add
            // up over many frames.
            m->lastPresentTick = deadline;
            m->lastWaitMs = waitMs;
        } else {
            // Late: start the next interval now rather than rushing to catch up.
            m->lastPresentTick = now;
        }
    } else {
        // Keeps the mark current while nothing is paced, so pacing that starts later counts from
        // the latest frame.
        m->lastPresentTick = SDL_GetPerformanceCounter();
    }
}

}  // namespace engine
