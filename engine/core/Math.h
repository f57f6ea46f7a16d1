// Math types and the rotation conventions of the engine.
// Axes: x right (across the runway), y up, z forward (along the runway). Euler angles are in
// degrees and applied as z, then x, then y (q = qy * qx * qz); `EulerAngles` gives each angle in
// [0, 360). A positive yaw turns forward (0,0,1) toward +x.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float kEpsilon = 1e-5f;

/// Rotation from Euler degrees (z, then x, then y).
Quat QuatFromEuler(const Vec3& degrees);
/// Euler degrees of a rotation, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
/// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
/// A zero `forward` gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Normalised linear interpolation, taking the short way; t clamped to 0..1.
Quat Nlerp(const Quat& a, const Quat& b, float t);
/// Mirror `dir` about the plane with normal `normal`.
Vec3 Reflect(const Vec3& dir, const Vec3& normal);
/// Angle between two rotations in degrees.
float AngleBetween(const Quat& a, const Quat& b);
bool ApproxZero(const Vec3& v, float eps = kEpsilon);

/// An RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
