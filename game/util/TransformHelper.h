// Transform helpers: the descendant search of FindChild, a smoothing look-at step and the cubic
// Bezier point. Stateless.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class TransformHelper {
public:
    /// Same search as FindChild::FindChildByRecursion.
    static engine::Transform* FindChildByRecursion(engine::Transform* parent, const std::string& childName);
    /// One smoothing step: turns `transform` from its rotation toward looking along `target`
    /// (world up as up) by the factor `rotationSpeed`, clamped to 0..1. A (near) zero `target`
    /// or a null `transform` does nothing.
    static void LookAtTarget(const engine::Vec3& target, engine::Transform* transform, float rotationSpeed);
    /// (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3; t is not clamped.
    static engine::Vec3 BezierPoint(float t, const engine::Vec3& p0, const engine::Vec3& p1,
                                    const engine::Vec3& p2, const engine::Vec3& p3);
};
