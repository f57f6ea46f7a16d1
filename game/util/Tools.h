// Geometry tools.
#pragma once

#include "engine/core/Math.h"

class Tools {
public:
    /// Whether `point` lies inside the triangle or on its edges, seen along `triangleNormal`. Only
    /// triangles wound counter-clockwise about the normal (by the cross product) can contain a
    /// point; a degenerate triangle contains none. The point is not projected: it is meant to lie
    /// in the triangle's plane.
    static bool IsPointInsideTriangle(const engine::Vec3& point, const engine::Vec3& triangle0,
                                      const engine::Vec3& triangle1, const engine::Vec3& triangle2,
                                      const engine::Vec3& triangleNormal);
    /// The same test about the triangle's own normal, so either winding is accepted.
    static bool IsPointInsideTriangle(const engine::Vec3& point, const engine::Vec3& triangle0,
                                      const engine::Vec3& triangle1, const engine::Vec3& triangle2);
};
