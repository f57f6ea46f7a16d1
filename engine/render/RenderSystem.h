// The renderer: a frame system that, at the render step, collects what the scene shows from the
// main camera (mesh renderers, line renderers, particle bursts, the directional light), hands it
// to the drawing backend together with the UI draw list (engine/render/UiLayer.h), and saves a
// requested screenshot of the drawn frame.
// Order: opaque meshes first (grouped by mesh), then opaque lines, then transparent items by
// sorting order (lower first) and, within one order, farther ones first. Items outside the
// camera's view are left out. The round built-in shapes (sphere, cylinder, capsule) are drawn at
// a level of detail from the pixels they span (Mesh::DetailForPixels). Without a camera only the
// UI is drawn, over black.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class LineRenderer;

class RenderSystem final : public FrameSystem {
public:
    /// `backend` may be nullptr (frames are built but nothing draws).
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    void Render() override;

    /// The frame the scene shows now at the engine's screen size.
    static RenderFrame BuildFrame();
    /// Appends the camera-facing ribbon of `line` (as triangles) seen from `eye`; returns how many
    /// vertices were added.
    static int AppendLineRibbon(const LineRenderer& line, const Vec3& eye, std::vector<LineVertex>& out);

    /// Saves the next drawn frame as a PNG at `path` (right after it is drawn, before it is shown).
    void RequestScreenshot(const std::string& path);
    /// Whether the last requested screenshot was written (false while one is pending or failed).
    bool ScreenshotWritten() const { return m_screenshotWritten; }

    RenderBackend* backend() const { return m_backend.get(); }
    /// Items drawn in the last frame.
    size_t LastItemCount() const { return m_lastItems; }
    /// Draw calls and triangles of the last drawn frame (zeros without a backend).
    DrawCounts LastDrawCounts() const { return m_backend ? m_backend->LastDrawCounts() : DrawCounts(); }

private:
    void SaveScreenshot();

    std::unique_ptr<RenderBackend> m_backend;
    std::string m_screenshotPath;
    bool m_screenshotWritten = false;
    size_t m_lastItems = 0;
};

}  // namespace engine
