// What the UI wants drawn this frame, in draw order, in screen pixels (origin bottom left):
// coloured, optionally textured quads. The UI module fills it where the platform draws, and the
// renderer draws it above the 3D scene; headless runs build it only when asked
// (UiSystem::SetFillsDrawListHeadless), since nothing draws it there.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

struct UiQuad {
    Vec2 min;          // bottom-left corner, pixels
    Vec2 max;          // top-right corner, pixels
    Vec2 uvMin{0, 0};  // texture coordinates of min (v grows upward, 0 = bottom row)
    Vec2 uvMax{1, 1};
    Color color;  // multiplied with the texture (or the plain colour without one)
    const Texture* texture = nullptr;
    bool alphaMask = false;  // texture holds coverage in its alpha (glyph atlases)
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

}  // namespace engine
