// An axis-aligned box in world space given by its centre and full size, as renderers and
// colliders report them. An empty box (size 0) at the object's position stands for "nothing to
// bound" (for example a line with no points).
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 size{0, 0, 0};

    Bounds() = default;
    Bounds(const Vec3& c, const Vec3& s) : center(c), size(s) {}
    static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    Vec3 Extents() const { return size * 0.5f; }
    Vec3 Min() const { return center - Extents(); }
    Vec3 Max() const { return center + Extents(); }
    bool Contains(const Vec3& p) const {
        const Vec3 mn = Min(), mx = Max();
        return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
    }
    /// Grows the box so that it holds `p`.
    void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    /// The box that holds this box after `m` moved it (the box of its eight moved corners).
    Bounds Transformed(const Mat4& m) const {
        const Vec3 c = Vec3(m * Vec4(center, 1));
        const Vec3 e = Extents();
        Vec3 r(0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i] += std::abs(m[j][i]) * e[j];
        return Bounds(c, r * 2.0f);
    }
};

}  // namespace engine
