// The desktop backend of the platform seam: an SDL2 window with an OpenGL 3.3 core context (or
// an OpenGL ES 3 one where only that is offered), its events fed to the engine, and frame
// presentation with pacing.
// Promises: mouse and touch both drive the one pointer (engine/input), positions in drawable
// pixels with the origin at the bottom left; the engine's screen size follows the drawable; focus
// changes reach Engine::ReportFocus; closing the window asks the engine to quit; F11 toggles
// fullscreen. Vsync is used where the display offers it. Present() paces frames: at the target
// frame rate (Time::TargetFrameRate) when one is set and vsync does not already hold it, else at
// 60 frames a second when there is no vsync. No SDL type leaks out of here.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Platform.h"

namespace engine {

class RenderBackend;

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    /// Samples per pixel for edge smoothing (0 or 1: none; -1: 4 on a GPU, none on a software
    /// rasteriser, where it costs more than the rest of the frame). SLINGSLICE_MSAA=N in the
    /// environment overrides it. Falls back to none when refused.
    int msaa = -1;
    std::string title = "Slingslice";
    /// Whether Present() waits to keep the frame rate (off for benchmarks).
    bool pace = true;
};

class SdlPlatform final : public Platform {
public:
    /// Opens the window and its GL context, or returns nullptr with `error` saying why (no
    /// display, no usable OpenGL).
    static std::unique_ptr<SdlPlatform> Create(const WindowOptions& options, std::string* error);
    ~SdlPlatform() override;

    void PollEvents(Engine& engine) override;
    double FrameDelta() override;
    void Present(Engine& engine) override;
    bool Draws() const override { return true; }

    /// The OpenGL renderer for this window's context, or nullptr with `error` set. With a
    /// `programFolder`, its linked programs are kept there for the next run.
    std::unique_ptr<RenderBackend> CreateRenderBackend(std::string* error,
                                                       const std::string& programFolder = "");

    bool VsyncActive() const;
    /// Frames a second Present() holds to now (0: it does not wait).
    int PacingRate() const;
    /// Milliseconds the last Present() waited to keep the pace (after the swap), so that a frame's
    /// own work can be told from its pacing.
    double LastPacingWaitMs() const;
    static constexpr int kDefaultRate = 60;
    bool IsFullscreen() const;
    void SetFullscreen(bool on);
    /// Drawable size in pixels.
    void DrawableSize(int& w, int& h) const;
    /// Video driver, GL context kind and version, vsync, for the log.
    std::string Describe() const;

    struct Impl;

private:
    explicit SdlPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

}  // namespace engine
