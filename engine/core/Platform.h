// The platform seam: events in, time, and presenting a finished frame. One implementation per
// backend (headless here in engine/platform, SDL2 + OpenGL for the desktop).
#pragma once

namespace engine {

class Engine;

class Platform {
public:
    virtual ~Platform() = default;
    /// Reads window and pointer events into the engine (frame step 1).
    virtual void PollEvents(Engine& engine) = 0;
    /// Seconds since the previous frame (the engine caps it).
    virtual double FrameDelta() = 0;
    /// Shows the rendered frame (frame step 9); may wait for the target frame rate.
    virtual void Present(Engine& /*engine*/) {}
    /// Whether this platform draws (false for headless).
    virtual bool Draws() const { return false; }
};

}  // namespace engine
