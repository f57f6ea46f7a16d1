#include "engine/physics/ShapeOverlap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <LinearMath/btTransform.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::detail {
namespace {

// Whether two boxes of half extents ha and hb share volume, by the separating axes: the three face
// normals of each and the nine cross products of their edges. Touching faces share no volume;
// near-parallel edge pairs give no axis.
bool BoxesOverlap(const btVector3& ha, const btTransform& ta, const btVector3& hb, const btTransform& tb) {
    const btMatrix3x3& ra = ta.getBasis();
    const btMatrix3x3& rb = tb.getBasis();
    // B's axes and centre in A's frame.
    const btMatrix3x3 r = ra.transposeTimes(rb);
    const btVector3 t = (tb.getOrigin() - ta.getOrigin()) * ra;
    btScalar absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            absR[i][j] = std::fabs(r[i][j]);
    for (int i = 0; i < 3; ++i) {
        const btScalar extent = ha[i] + hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) >= extent) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar extent = hb[j] + ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const btScalar along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(along) >= extent) return false;
    }
    constexpr btScalar kParallel = btScalar(1e-5);
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // |A_i x B_j| is the sine of their angle.
            if (1 - absR[i][j] * absR[i][j] < kParallel * kParallel) continue;
            const btScalar extentA = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const btScalar extentB = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const btScalar along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(along) >= extentA + extentB) return false;
        }
    }
    return true;
}

// Bullet sees a box as its core (the box shrunk by its margin) grown by a ball of the margin: the
// box with its edges rounded. Two such boxes meet when their cores come nearer each other than
// the two margins together. Boxes apart whole are apart rounded too, and cores that overlap
// overlap rounded; between the two only a distance of the cores tells, which is left to Bullet.
std::optional<bool> RoundedBoxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                                        const btTransform& tb) {
    if (!BoxesOverlap(a.getHalfExtentsWithMargin(), ta, b.getHalfExtentsWithMargin(), tb)) return false;
    if (BoxesOverlap(a.getHalfExtentsWithoutMargin(), ta, b.getHalfExtentsWithoutMargin(), tb)) return true;
    return std::nullopt;
}

// The square of the distance from the segment p0 + s d (s in [0, 1]) to the box [-h, h]. Between
// the points where the segment crosses the box's face planes the distance squared is one
// quadratic in s, so each piece has its minimum in closed form.
btScalar SegmentBoxDistance2(const btVector3& p0, const btVector3& d, const btVector3& h) {
    std::array<btScalar, 8> cuts{};
    size_t n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0) continue;
        for (const btScalar bound : {-h[k], h[k]}) {
            const btScalar s = (bound - p0[k]) / d[k];
            if (s > 0 && s < 1) cuts[n++] = s;
        }
    }
    std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(n));
    auto distance2 = [&](btScalar s) {
        btScalar sum = 0;
        for (int k = 0; k < 3; ++k) {
            const btScalar x = p0[k] + s * d[k];
            const btScalar out = x > h[k] ? x - h[k] : (x < -h[k] ? x + h[k] : 0);
            sum += out * out;
        }
        return sum;
    };
    btScalar best = distance2(0);
    for (size_t c = 0; c + 1 < n; ++c) {
        const btScalar s0 = cuts[c], s1 = cuts[c + 1];
        if (s1 <= s0) continue;
        const btScalar mid = (s0 + s1) / 2;
        btScalar qa = 0, qb = 0;  // distance squared = qa s^2 + qb s + const on this piece
        for (int k = 0; k < 3; ++k) {
            const btScalar x = p0[k] + mid * d[k];
            if (x <= h[k] && x >= -h[k]) continue;
            const btScalar off = p0[k] - (x > h[k] ? h[k] : -h[k]);
            qa += d[k] * d[k];
            qb += 2 * d[k] * off;
        }
        const btScalar s = qa > 0 ? std::clamp(-qb / (2 * qa), s0, s1) : s0;
        best = std::min({best, distance2(s), distance2(s1)});
    }
    return best;
}

// A capsule is its segment grown by its margin (its radius), a box its core grown by its margin:
// the two meet when the segment comes nearer the core than both margins together.
bool CapsuleMeetsBox(const btCapsuleShape& c, const btTransform& tc, const btBoxShape& b,
                     const btTransform& tb) {
    btVector3 tip(0, 0, 0);
    tip[c.getUpAxis()] = c.getHalfHeight();
    const btTransform toBox = tb.inverseTimes(tc);
    const btVector3 p0 = toBox(-tip);
    const btVector3 p1 = toBox(tip);
    const btScalar reach = c.getMargin() + b.getMargin();
    return SegmentBoxDistance2(p0, p1 - p0, b.getHalfExtentsWithoutMargin()) < reach * reach;
}

}  // namespace

std::optional<bool> ShapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                                  const btTransform& tb) {
    const int kindA = a.getShapeType(), kindB = b.getShapeType();
    if (kindA == BOX_SHAPE_PROXYTYPE && kindB == BOX_SHAPE_PROXYTYPE)
        return RoundedBoxesOverlap(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b),
                                   tb);
    if (kindA == CAPSULE_SHAPE_PROXYTYPE && kindB == BOX_SHAPE_PROXYTYPE)
        return CapsuleMeetsBox(static_cast<const btCapsuleShape&>(a), ta, static_cast<const btBoxShape&>(b),
                               tb);
    if (kindA == BOX_SHAPE_PROXYTYPE && kindB == CAPSULE_SHAPE_PROXYTYPE)
        return CapsuleMeetsBox(static_cast<const btCapsuleShape&>(b), tb, static_cast<const btBoxShape&>(a),
                               ta);
    return std::nullopt;
}

}  // namespace engine::detail
