// The shadow pass: the depth of every shadow-casting opaque mesh as the directional light sees
// it, into a square 16-bit depth map that the scene pass samples. The light's view is an
// orthographic box around the camera's view up to the shadow distance, moved in whole texels so
// shadow edges stay put while the camera moves. The map is drawn again only when the light's view
// or a caster (its mesh, version or placement) changed; else the last map is kept and the frame
// counts no shadow triangles. When the view stayed and only some casters moved, only the texels
// they covered and cover are drawn again (the same depths a whole pass gives). Size: set by SetRequest (0
// off), else from the screen (see ChooseSize); a framebuffer the driver does not complete turns shadows off
// for good, with a warning. Needs a current context.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {
struct RenderFrame;
}  // namespace engine

namespace engine::gl {

struct GlDrawContext;

class GlShadowPass {
public:
    /// A caster as the map saw it: its mesh, the mesh's version, its placement, and the texels
    /// it covers (x0, y0, x1, y1).
    struct Caster {
        uint64_t mesh = 0, version = 0;
        float model[16] = {};
        std::array<int, 4> rect{};
    };

    /// Starts its programs (see StartProgram) and makes its buffers.
    void Start(const std::string& versionLine, GlProgramCache* cache = nullptr);
    /// Finishes its programs; false with `error` set when one did not build.
    bool Finish(std::string* error, GlProgramCache* cache = nullptr);
    void Destroy();

    /// -1: the size follows the screen, 0: no shadows, else this many texels a side.
    void SetRequest(int texels) { request = texels; }
    int Request() const { return request; }
    /// Picks this frame's map size for a screen of `width` x `height`.
    void ChooseSize(int width, int height);
    /// This frame's map edge in texels (0: none).
    int Size() const { return size; }
    /// The edge of the map allocated now (0: none yet).
    int AllocatedSize() const { return allocated; }

    /// Draws (or keeps) the map for `f` when its light casts shadows. True when the scene should
    /// sample it, with `lightVp` set to the light's view-projection.
    bool Draw(const RenderFrame& f, GlDrawContext& ctx, Mat4& lightVp);
    /// The depth texture to sample (compare mode on, texture unit 0).
    GLuint MapTexture() const { return tex; }

private:
    void EnsureMap();
    Mat4 LightMatrix(const RenderFrame& f, float& texel) const;
    void DrawCasters(const RenderFrame& f, GlDrawContext& ctx, const Mat4& lightVp);

    Program depth;
    GLuint fbo = 0, tex = 0;
    GLuint clearVao = 0, clearVbo = 0, clearIbo = 0;  // the far plane, to clear a part of the map
    int size = 0;                                     // in use this frame (0: none)
    int request = -1;  // -1: from the screen size, 0: off, else this many texels
    bool failed = false;
    int allocated = 0;
    // What the map holds: the light's view, its size and the casters (sorted); [1] is this frame's.
    Mat4 heldView{0.0f};
    int heldSize = 0;
    std::vector<Caster> casters[2];
};

}  // namespace engine::gl
