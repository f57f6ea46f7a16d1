/*
 * Turns a 2D outline into a solid with flat caps and one quad per edge. MakePrismMesh rejects bad
 * input, has TriangulateOutline cut the polygon into triangles by ear clipping, and uses those
 * indices for both caps before adding the sides. Turn direction, measured by Cross and SignedArea,
 * decides everything from ear choice to face winding, so either order of the outline's points
 * works.
 */
#include "engine/render/PrismMesh.h"

#include <cmath>

namespace engine {
namespace {

// Twice the signed area of triangle o, a, b: positive when the path turns left, zero when the
// points are in line. For (0,0), (1,0), (0,1) it is 1.
float Cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for counter-clockwise points; j trails i and starts at the last point to
// include the closing edge. A counter-clockwise unit square gives 1.
double SignedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += static_cast<double>(p[j].x) * p[i].y - static_cast<double>(p[i].x) * p[j].y;
    return 0.5 * a;
}

// Whether segments ab and cd cross at a point inside both (touching ends do not count).
bool Crosses(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    const float d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfCrossing(const std::vector<Vec2>& p) {
    const size_t n = p.size();
    // Edge i is tested from edge i + 2 on, because adjacent edges share a point.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (Crosses(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Needs a counter-clockwise triangle. Points on the border count as inside, so they also block an
// ear.
bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

std::vector<int> TriangulateOutline(const std::vector<Vec2>& outline) {
    const size_t n = outline.size();
    if (n < 3 || SelfCrossing(outline)) return {};
    // Ear clipping over the points in counter-clockwise order.
    std::vector<int> ring(n);
    // The ring holds indices into the outline, reversed when it is clockwise (3, 2, 1, 0 for four
    // points), so triangles refer to the caller's own order.
    const bool ccw = SignedArea(outline) > 0;
    for (size_t i = 0; i < n; ++i)
        ring[i] = static_cast<int>(ccw ? i : n - 1 - i);
    std::vector<int> tris;
    tris.reserve((n - 2) * 3);
    // Each pass removes one point or gives up, so the loop ends.
    while (ring.size() > 3) {
        bool clipped = false;
        const size_t m = ring.size();
        for (size_t i = 0; i < m && !clipped; ++i) {
            const int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            const Vec2 &a = outline[ia], &b = outline[ib], &c = outline[ic];
            const float turn = Cross(a, b, c);
            if (turn <= 0) {
                // A straight run: drop the middle point, it adds no area.
                if (turn == 0) {
                    // The erase makes m and i stale; setting clipped ends this pass before either
                    // is used again.
                    ring.erase(ring.begin() + static_cast<long>(i));
                    clipped = true;
                }
                continue;
            }
            bool empty = true;
            for (int k : ring) {
                if (k == ia || k == ib || k == ic) continue;
                if (InTriangle(outline[k], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            // Another remaining point lies in this corner, so cutting it off could cover area
            // outside the polygon.
            if (!empty) continue;
            tris.insert(tris.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) return {};
    }
    if (Cross(outline[ring[0]], outline[ring[1]], outline[ring[2]]) > 0)
        tris.insert(tris.end(), {ring[0], ring[1], ring[2]});
    return tris;
}

std::shared_ptr<Mesh> MakePrismMesh(const std::vector<Vec2>& outline, std::string* error) {
    auto fail = [error](const char* why) -> std::shared_ptr<Mesh> {
        if (error) *error = why;
        return nullptr;
    };
    if (outline.size() < 3) return fail("an outline needs at least three points");
    if (outline.size() > kPrismMaxPoints) return fail("an outline has at most 256 points");
    // This must come before the area test: a NaN area compares false with the limit and would slip
    // through.
    for (const Vec2& p : outline)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return fail("an outline point is not a finite number");
    // Also catches a figure eight with equal lobes, whose areas cancel out, before any crossing
    // test.
    if (std::abs(SignedArea(outline)) < 1e-9) return fail("the outline has no area");
    const std::vector<int> tris = TriangulateOutline(outline);
    if (tris.empty()) return fail("the outline's edges cross");

    // Caps and sides share no vertices, since each vertex carries one flat normal. A square gives
    // 8 cap and 16 side vertices, and 12 triangles.
    std::vector<Vec3> v;
    std::vector<Vec3> nrm;
    std::vector<int> t;
    const float h = 0.5f;
    // The caps: the 2D triangles are counter-clockwise with x right and z up, which seen from +y
    // (z pointing down the view) is clockwise, so the top cap takes them reversed.
    for (const float y : {h, -h}) {
        const int first = static_cast<int>(v.size());
        for (const Vec2& p : outline) {
            v.emplace_back(p.x, y, p.y);
            nrm.emplace_back(0, y > 0 ? 1 : -1, 0);
        }
        for (size_t i = 0; i < tris.size(); i += 3) {
            if (y > 0)
                t.insert(t.end(), {first + tris[i], first + tris[i + 2], first + tris[i + 1]});
            else
                t.insert(t.end(), {first + tris[i], first + tris[i + 1], first + tris[i + 2]});
        }
    }
    // The sides, one flat quad per edge, wound to face away from the inside.
    const bool ccw = SignedArea(outline) > 0;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % n];
        const Vec2 d = b - a;
        // A repeated point makes an edge without direction, which could not be normalised.
        if (glm::length(d) <= 0) continue;
        // Outward in 2D: to the right of the edge for a counter-clockwise outline.
        Vec2 out2 = glm::normalize(Vec2(d.y, -d.x));
        if (!ccw) out2 = -out2;
        const Vec3 out(out2.x, 0, out2.y);
        const int base = static_cast<int>(v.size());
        for (const Vec3& p : {Vec3(a.x, h, a.y), Vec3(b.x, h, b.y), Vec3(b.x, -h, b.y), Vec3(a.x, -h, a.y)}) {
            v.push_back(p);
            nrm.push_back(out);
        }
        int q[4] = {base, base + 1, base + 2, base + 3};
        // The first triangle's normal is compared with the outward direction; swapping corners 1
        // and 3 reverses the whole quad. Edge (0,0) to (1,0) of a counter-clockwise outline
        // already faces -z and stays as it is.
        if (glm::dot(glm::cross(v[q[1]] - v[q[0]], v[q[2]] - v[q[0]]), out) < 0) std::swap(q[1], q[3]);
        t.insert(t.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Prism");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(nrm));
    mesh->SetTriangles(std::move(t));
    return mesh;
}

}  // namespace engine
