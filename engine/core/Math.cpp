/*
 * Converts between Euler degrees and quaternions and supplies the small rotation and vector
 * helpers around them. Both directions follow the same order, R = Ry * Rx * Rz, and must be
 * changed together, or angles would no longer survive a round trip.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quat QuatFromEuler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // -90 becomes 270, while a tiny negative such as -0.00001 would land just under 360 and is
    // snapped to 0.
    if (w >= 360.0f - 1e-4f) w = 0;
    return w;
}

Vec3 EulerFromQuat(const Quat& qIn) {
    // Decompose R = Ry * Rx * Rz. With m = mat3(q) (column major, m[col][row]):
    // m[2][1] = -sin(x); m[2][0] = cos(x) sin(y); m[2][2] = cos(x) cos(y);
    // m[0][1] = cos(x) sin(z); m[1][1] = cos(x) cos(z).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // Rounding can push the value slightly past 1, where asin returns NaN.
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // The limit is reached at about 89.7 degrees of pitch, where cos(x) is too small for the atan2
    // arguments to be reliable.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    if (ApproxZero(forward)) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right axis.
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; a negative dot product means b lies on the far side, so its
    // negation gives the shorter path.
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    Quat q(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    return glm::normalize(q);
}

Vec3 Reflect(const Vec3& dir, const Vec3& normal) {
    return dir - 2.0f * glm::dot(dir, normal) * normal;
}

float AngleBetween(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal, which keeps the result within 0 to 180 degrees.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = glm::min(d, 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

bool ApproxZero(const Vec3& v, float eps) {
    // Compares squared lengths to avoid a square root: the default eps of 1e-5 becomes 1e-10.
    return glm::dot(v, v) < eps * eps;
}

}  // namespace engine
