// A half line in world space: an origin and a unit direction. Cameras make them from screen
// points; ray casts take them.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length

    Ray() = default;
    /// `dir` is normalised here (a zero direction keeps +z).
    Ray(const Vec3& o, const Vec3& dir)
        : origin(o), direction(ApproxZero(dir) ? Vec3(0, 0, 1) : glm::normalize(dir)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
