// The OpenGL drawing backend: lit, instanced meshes with a shadow map from the directional
// light, camera-facing line ribbons, blended transparent items, and the UI quads above them.
// Written against OpenGL 3.3 core and OpenGL ES 3.0 alike; the shader version line is the only
// difference. Needs a current context when it is made and whenever it is called; uploads meshes
// and textures lazily and drops copies that went unused for a while.
// Look: a sky gradient from the camera's background colour to a lighter horizon, distance fog
// toward that horizon starting a little beyond the shadow distance (so the end of the shadows
// does not show), and a shadow map with an edge of the screen's longer side rounded up to a power
// of two, 1024 to 4096 texels (SLINGSLICE_SHADOW_MAP=N in the environment sets another size, 0
// turns shadows off: on a software rasteriser the shadow pass is a large part of a frame). The
// map is kept while the light's view and every caster stay as they were.
// A context that lost its objects (a lost WebGL context, restored) is met by
// RecreateAfterContextLoss: every GL name is forgotten and made again through the one init path.
// This class orders the passes, each a unit of its own (GlShadowPass, GlScenePass, GlSkyPass,
// GlUiPass, their GLSL in GlShaders), over what they share (GlDrawContext).
#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class GlRenderer final : public RenderBackend {
public:
    using GetProcAddress = void* (*)(const char* name);
    /// When Create hears whether the programs built: at once, or later, so that the driver
    /// compiles them while the caller goes on. Later, Create starts the UI's programs only;
    /// FinishPrograms (or the first frame) finishes them. The scene's and the shadow's start at
    /// StartPrograms, or at the first frame that draws a scene, which finishes them.
    enum class ProgramCheck { Now, Later };

    /// A renderer on the current context (`es`: an OpenGL ES 3 context), or nullptr with
    /// `error` set when entry points are missing or (checked now) the shaders do not build. With
    /// a `programFolder`, the linked programs are kept there between runs (see GlProgramCache).
    static std::unique_ptr<GlRenderer> Create(GetProcAddress getProc, bool es, std::string* error,
                                              const std::string& programFolder = "",
                                              ProgramCheck check = ProgramCheck::Now);
    /// Waits for the programs started so far; false with `error` set when one did not build, and
    /// the renderer then draws nothing. A frame finishes those it needs if nobody did, and logs
    /// a failure once.
    bool FinishPrograms(std::string* error);
    /// True with `error` set once a program did not build (found by FinishPrograms or a frame).
    bool ProgramsFailed(std::string* error) const;
    /// Hands the programs not started yet (ProgramCheck::Later: the scene's) to the driver, to
    /// compile while the caller goes on: best once the first frame is on the screen.
    void StartPrograms();
    ~GlRenderer() override;

    void DrawFrame(const RenderFrame& frame, const UiDrawList& ui) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    void Finish() override;
    DrawCounts LastDrawCounts() const override;

    /// "renderer / version" strings of the context.
    std::string Describe() const;
    /// Shadow map edge in texels used by the last frame (0: none).
    int ShadowMapSize() const;
    /// Programs taken from the program folder instead of compiled, since the last (re)build.
    int ProgramsLoaded() const;
    /// What the renderer holds in GL objects now (their data as the driver keeps it: on a
    /// software rasteriser, in the process's memory), as one line of text.
    std::string MemoryReport() const;
    /// Shadow map edge in texels (0 turns shadows off, -1 goes back to the size from the screen);
    /// takes effect at the next frame.
    void SetShadowMapSize(int texels);
    /// The context lost every object and came back empty (a lost WebGL context, restored):
    /// forgets the GL names it held without deleting them (they died with the context) and
    /// builds its programs and buffers again on the current context, as Create does; meshes and
    /// textures upload again as they are drawn. Settings (the shadow map size) stay. False with
    /// `error` set when the new objects cannot be made: the renderer then draws nothing.
    bool RecreateAfterContextLoss(std::string* error);

    struct Impl;

private:
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

}  // namespace engine
