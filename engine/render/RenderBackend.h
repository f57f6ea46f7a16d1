// The seam between the renderer and a drawing API. A backend draws a finished RenderFrame and
// then the UI list above it into the current drawable, and can read the drawn picture back.
// One implementation per API (engine/render/gl: OpenGL 3.3 core / OpenGL ES 3).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct RenderFrame;
struct UiDrawList;

/// What one drawn frame asked of the drawing API.
struct DrawCounts {
    int drawCalls = 0;            // every draw call of the frame, all passes
    int64_t triangles = 0;        // the scene's and the UI's triangles (the picture's own)
    int64_t shadowTriangles = 0;  // the shadow pass's (0 when the last map was kept)
    int64_t shadowTexels = 0;     // shadow map texels drawn again (0 when it was kept)
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws the scene of `frame`, then `ui` above it, at frame.width x frame.height pixels.
    virtual void DrawFrame(const RenderFrame& frame, const UiDrawList& ui) = 0;
    /// The picture drawn last, RGBA8, rows top to bottom; false when it cannot be read.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    /// Waits until the drawing API finished every command (for timing).
    virtual void Finish() {}
    /// What the last DrawFrame drew.
    virtual DrawCounts LastDrawCounts() const { return {}; }
};

}  // namespace engine
