/*
 * Decides whether a point is in a triangle from the signs of three cross products, one per edge,
 * measured against a normal. The shorter overload supplies the triangle's own normal.
 */
#include "util/Tools.h"

bool Tools::IsPointInsideTriangle(const engine::Vec3& point, const engine::Vec3& triangle0,
                                  const engine::Vec3& triangle1, const engine::Vec3& triangle2,
                                  const engine::Vec3& triangleNormal) {
    // Without area the sign tests prove nothing: three equal corners make every cross product
    // below zero-length, and any point would pass.
    if (engine::ApproxZero(glm::cross(triangle1 - triangle0, triangle2 - triangle0))) return false;
    const engine::Vec3 a = triangle0 - point;
    const engine::Vec3 b = triangle1 - point;
    const engine::Vec3 c = triangle2 - point;
    return glm::dot(glm::cross(a, b), triangleNormal) >= 0 &&
           glm::dot(glm::cross(b, c), triangleNormal) >= 0 && glm::dot(glm::cross(c, a), triangleNormal) >= 0;
}

bool Tools::IsPointInsideTriangle(const engine::Vec3& point, const engine::Vec3& triangle0,
                                  const engine::Vec3& triangle1, const engine::Vec3& triangle2) {
    // Swapping two corners flips this normal together with the edge products, so the signs still
    // agree.
    return IsPointInsideTriangle(point, triangle0, triangle1, triangle2,
                                 glm::cross(triangle1 - triangle0, triangle2 - triangle0));
}
