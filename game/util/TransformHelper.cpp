/*
 * Stateless helpers for transforms: a forwarded child search, one blended turn toward a direction,
 * and a point on a cubic curve.
 */
#include "util/TransformHelper.h"

#include <algorithm>

#include "util/FindChild.h"

engine::Transform* TransformHelper::FindChildByRecursion(engine::Transform* parent,
                                                         const std::string& childName) {
    return FindChild::FindChildByRecursion(parent, childName);
}

void TransformHelper::LookAtTarget(const engine::Vec3& target, engine::Transform* transform,
                                   float rotationSpeed) {
    // The target is a direction, not a position, and a zero vector gives LookRotation nothing to
    // face.
    if (!transform || engine::ApproxZero(target)) return;
    const engine::Quat look = engine::LookRotation(target, engine::Vec3(0, 1, 0));
    // The clamp keeps the blend between the two rotations, so a large factor lands on look instead
    // of passing it.
    transform->SetRotation(engine::Nlerp(transform->Rotation(), look, std::clamp(rotationSpeed, 0.0f, 1.0f)));
}

engine::Vec3 TransformHelper::BezierPoint(float t, const engine::Vec3& p0, const engine::Vec3& p1,
                                          const engine::Vec3& p2, const engine::Vec3& p3) {
    const float u = 1.0f - t;
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}
