// Per-instance data of the instanced mesh draws (model matrix, normal matrix with the lit flag,
// colour) and the one stream buffer they go up in. A pass fills `list` in the order it will draw,
// uploads it once, then points attributes 3-10 of each mesh's vertex array at a run of it with
// Bind. Needs a current context.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/gl/GlFunctions.h"

namespace engine {
struct DrawItem;
}  // namespace engine

namespace engine::gl {

// Model matrix, normal matrix (w of the first column: lit), colour.
struct Instance {
    float model[16];
    float normal[12];
    float color[4];
};
static_assert(sizeof(Instance) == 32 * sizeof(float));

void FillInstance(Instance& in, const DrawItem& item);

class GlInstanceBuffer {
public:
    std::vector<Instance> list;

    void Init() { glGenBuffers(1, &vbo); }
    void Destroy();
    /// Sends `list` to the buffer (the old storage orphaned, so the driver need not wait).
    void Upload();
    /// Attributes 3-10 of the bound vertex array read from instance `firstInstance` on.
    void Bind(size_t firstInstance);
    size_t CapacityBytes() const { return capacity; }

private:
    GLuint vbo = 0;
    size_t capacity = 0;
};

}  // namespace engine::gl
