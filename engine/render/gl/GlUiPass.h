// The UI pass: the UI's quads above the finished scene, in list order, blended, without depth;
// consecutive quads with the same texture and mode go in one draw. A quad is plain colour,
// textured (colour times texture), or masked by coverage (the texture's alpha, or the red byte of
// a coverage-only texture). Positions are in pixels from the bottom left of the frame. Needs a
// current context.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/gl/GlProgram.h"

namespace engine {
struct UiDrawList;
}  // namespace engine

namespace engine::gl {

struct GlDrawContext;

class GlUiPass {
public:
    /// Starts its programs (see StartProgram) and makes its buffers.
    void Start(const std::string& versionLine, GlProgramCache* cache = nullptr);
    /// Finishes its programs; false with `error` set when one did not build.
    bool Finish(std::string* error, GlProgramCache* cache = nullptr);
    void Destroy();
    void Draw(int width, int height, const UiDrawList& list, GlDrawContext& ctx);
    size_t CapacityBytes() const { return capacity; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };

    Program ui, plain;  // textured or masked quads; plain ones
    GLuint vao = 0, vbo = 0;
    size_t capacity = 0;
    std::vector<Vertex> vertices;
};

}  // namespace engine::gl
