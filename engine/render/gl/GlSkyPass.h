// The sky: a gentle gradient from the camera's background colour at the top of the screen to a
// lighter horizon at the bottom. Drawn after the opaque scene at the far plane, so it shades only
// the pixels the scene left empty; drawn with the scene pass's line program (one program fewer to
// build at start-up), its corners in clip space and without fog. Needs a current context.
#pragma once

#include "engine/render/gl/GlProgram.h"

namespace engine {
struct RenderFrame;
}  // namespace engine

namespace engine::gl {

struct GlDrawContext;

class GlSkyPass {
public:
    void Init();
    void Destroy();
    void Draw(const RenderFrame& f, Program& lineProgram, GlDrawContext& ctx);

private:
    GLuint vao = 0, vbo = 0;
};

}  // namespace engine::gl
