// The web backend of the platform seam: the page's canvas ("#canvas") with a WebGL 2 context,
// the browser's touch and mouse events as the one pointer, the canvas size and the page's
// visibility. Built with emscripten only; no emscripten or GL type leaks out of here.
// Promises: the canvas's drawing buffer is kept at its CSS size times the device pixel ratio (at
// most 1 where WebGL is drawn in software), or at that shape within a pixel budget, and the
// engine's screen size follows it; pointer positions are drawable pixels with the origin
// at the bottom left, fed to the engine's input at frame step 1 in the order the browser sent
// them; one finger (the first down, until it lifts) or the left mouse button is the pointer, and
// the mouse is ignored while a finger is down; touch and mouse events on the canvas do not
// scroll, zoom or select on the page. The page turning hidden or visible reaches
// Engine::ReportFocus as soon as the browser reports it (a hidden page may get no further frame),
// and a page turning hidden has its data folder flushed to the browser's storage right after.
// Presenting is the browser's: a frame shows when the main loop callback returns.
// A lost WebGL context is logged and reported to the page (Module.onSlingsliceContextLost);
// ContextLost() is true until the browser gives it back, when the renderer made by
// CreateRenderBackend makes its objects again and the page is told
// (Module.onSlingsliceContextRestored, with whether that worked).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Platform.h"

namespace engine {

class RenderBackend;

class WebPlatform final : public Platform {
public:
    /// Opens a WebGL 2 context on the page's canvas and starts listening to its events, or
    /// returns nullptr with `error` saying why (no canvas, no WebGL 2). `engine` gets the focus
    /// changes; it must outlive the platform.
    static std::unique_ptr<WebPlatform> Create(Engine& engine, std::string* error);
    ~WebPlatform() override;

    void PollEvents(Engine& engine) override;
    double FrameDelta() override;
    bool Draws() const override { return true; }

    /// The OpenGL ES 3 renderer for the canvas's context, or nullptr with `error` set. It is
    /// the one a restored context rebuilds: it must live as long as the platform. Its programs
    /// compile in the browser's GPU process while the caller goes on: the UI's now,
    /// FinishRenderer waits for them; the scene's at StartRendererPrograms, finished by the first
    /// frame that draws a scene (which starts them if nothing did).
    std::unique_ptr<RenderBackend> CreateRenderBackend(std::string* error);
    /// False with `error` set when the renderer's programs did not build (it then draws nothing).
    bool FinishRenderer(std::string* error);
    /// True with `error` set once one of the renderer's programs did not build, also one a frame
    /// found (the renderer then draws nothing).
    bool RendererFailed(std::string* error) const;
    /// Hands the renderer's remaining programs to the browser (see CreateRenderBackend).
    void StartRendererPrograms();
    /// True from the context's loss until the browser restored it (nothing can be drawn).
    bool ContextLost() const;

    /// Drawing buffer size in pixels.
    void DrawableSize(int& w, int& h) const;
    /// Page CSS pixels (origin at the page's top left) of a drawable pixel (origin at the
    /// bottom left): where a browser pointer event lands on that pixel.
    Vec2 DrawableToPage(const Vec2& pixel) const;
    /// Context and sizes, for the log.
    std::string Describe() const;

    struct Impl;

private:
    explicit WebPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

}  // namespace engine
