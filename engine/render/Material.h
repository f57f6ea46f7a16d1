// How a renderer's surface looks: a colour (multiplied with vertex colours), whether the light
// shades it, and whether it is blended. A colour with alpha below 1 makes the surface
// transparent: it is drawn after every opaque surface, blended, in the renderer's sorting order.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Material {
    Color color = Color::White();
    /// Drawn in its plain colour, without light or shadow.
    bool unlit = false;
    /// Blended even at full alpha.
    bool transparent = false;

    bool IsTransparent() const { return transparent || color.a < 0.999f; }
};

}  // namespace engine
