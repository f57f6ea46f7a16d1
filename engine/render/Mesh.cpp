#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

std::atomic<uint64_t> g_nextMeshId{1};

// Builds shapes whose triangles face outward from a reference: each triangle is turned so that
// its face normal points away from `inside` (convex shapes around the origin) or along `facing`.
struct Builder {
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<int> t;

    int Add(const Vec3& p, const Vec3& normal) {
        v.push_back(p);
        n.push_back(normal);
        return static_cast<int>(v.size()) - 1;
    }
    void Tri(int a, int b, int c, const Vec3& outward) {
        const Vec3 f = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (glm::dot(f, outward) < 0) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // Quad a-b-c-d (in ring order); outward decides the winding.
    void Quad(int a, int b, int c, int d, const Vec3& outward) {
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto m = std::make_shared<Mesh>();
        m->SetName(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetTriangles(std::move(t));
        return m;
    }
};

std::shared_ptr<const Mesh> MakeBox() {
    Builder b;
    const float h = 0.5f;
    const std::array<Vec3, 6> normals = {Vec3(0, 0, -1), Vec3(0, 1, 0),  Vec3(0, 0, 1),
                                         Vec3(0, -1, 0), Vec3(-1, 0, 0), Vec3(1, 0, 0)};
    for (const Vec3& nrm : normals) {
        // Two axes spanning the face.
        const Vec3 u = std::fabs(nrm.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), nrm);
        const Vec3 w = glm::cross(nrm, u);
        const Vec3 c = nrm * h;
        const int a = b.Add(c - u * h - w * h, nrm);
        const int bb = b.Add(c + u * h - w * h, nrm);
        const int cc = b.Add(c + u * h + w * h, nrm);
        const int d = b.Add(c - u * h + w * h, nrm);
        b.Quad(a, bb, cc, d, nrm);
    }
    return b.Finish("Box");
}

// A surface of revolution around y from a profile of (radius, y, normal in the r/y plane) rings.
struct Ring {
    float r, y;
    Vec2 normal;  // (radial, vertical)
};
void Revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
    const int first = static_cast<int>(b.v.size());
    for (const Ring& ring : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * glm::pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            b.Add(Vec3(ring.r * ca, ring.y, ring.r * sa),
                  glm::normalize(Vec3(ring.normal.x * ca, ring.normal.y, ring.normal.x * sa)));
        }
    }
    const int stride = segments + 1;
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            const int a = first + static_cast<int>(i) * stride + s;
            const int c = a + stride;
            const Vec3 mid = (b.v[a] + b.v[a + 1] + b.v[c] + b.v[c + 1]) * 0.25f;
            const Vec3 outward = b.n[a] + b.n[c + 1];
            // Skip the zero-area triangles at the poles.
            if (rings[i].r > 1e-6f) b.Tri(a, a + 1, c + 1, glm::length(outward) > 0 ? outward : mid);
            if (rings[i + 1].r > 1e-6f) b.Tri(a, c + 1, c, glm::length(outward) > 0 ? outward : mid);
        }
    }
}

// The built-in round shapes come in kDetailLevels levels of detail. The first is for the few that
// fill a good part of the screen (the target's rings); the others are budgets a phone can draw by
// the hundred: sphere 320 / 80 / 20 / 8 triangles, cylinder 124 / 44 / 16 / 8, capsule
// 528 / 144 / 48 / 16. Their boxes are the shapes' nominal sizes, so every level bounds (and
// culls) the same.
// A sphere of diameter 1 from an icosahedron split two, one or no times (each split makes four
// triangles of one), or an octahedron for the coarsest level; smooth normals.
std::shared_ptr<Mesh> MakeSphere(int detail) {
    Builder b;
    std::vector<Vec3> pts;
    std::vector<std::array<int, 3>> faces;
    if (detail >= 3) {
        pts = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    } else {
        const float p = (1.0f + std::sqrt(5.0f)) * 0.5f;
        pts = {{-1, p, 0},  {1, p, 0},  {-1, -p, 0}, {1, -p, 0}, {0, -1, p},  {0, 1, p},
               {0, -1, -p}, {0, 1, -p}, {p, 0, -1},  {p, 0, 1},  {-p, 0, -1}, {-p, 0, 1}};
        faces = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                 {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                 {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
        for (int split = 0; split < 2 - detail; ++split) {
            std::vector<std::array<int, 3>> finer;
            std::vector<std::pair<std::pair<int, int>, int>> mids;
            auto mid = [&](int i, int j) {
                const std::pair<int, int> key(std::min(i, j), std::max(i, j));
                for (const auto& [k, at] : mids)
                    if (k == key) return at;
                pts.push_back(glm::normalize(pts[i] + pts[j]));
                mids.push_back({key, static_cast<int>(pts.size()) - 1});
                return static_cast<int>(pts.size()) - 1;
            };
            for (const auto& f : faces) {
                const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
                finer.push_back({f[0], ab, ca});
                finer.push_back({f[1], bc, ab});
                finer.push_back({f[2], ca, bc});
                finer.push_back({ab, bc, ca});
            }
            faces = std::move(finer);
        }
    }
    for (const Vec3& q : pts) {
        const Vec3 n = glm::normalize(q);
        b.Add(n * 0.5f, n);
    }
    for (const auto& f : faces)
        b.Tri(f[0], f[1], f[2], b.v[f[0]] + b.v[f[1]] + b.v[f[2]]);
    return b.Finish("Sphere");
}

// A cap without a centre point: a fan from its first rim point (n - 2 triangles).
void RimCap(Builder& b, float y, float r, int segments, float facing) {
    const Vec3 nrm(0, facing, 0);
    const int first = static_cast<int>(b.v.size());
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * glm::pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        b.Add(Vec3(r * std::cos(a), y, r * std::sin(a)), nrm);
    }
    for (int s = 1; s + 1 < segments; ++s)
        b.Tri(first, first + s, first + s + 1, nrm);
}

std::shared_ptr<Mesh> MakeCylinder(int detail) {
    Builder b;
    static constexpr int kSegments[Mesh::kDetailLevels] = {32, 12, 5, 3};
    const int segments = kSegments[detail];
    Revolve(b, {{0.5f, 1.0f, Vec2(1, 0)}, {0.5f, -1.0f, Vec2(1, 0)}}, segments);
    RimCap(b, 1.0f, 0.5f, segments, 1.0f);
    RimCap(b, -1.0f, 0.5f, segments, -1.0f);
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MakeCapsule(int detail) {
    Builder b;
    static constexpr int kHalfRings[Mesh::kDetailLevels] = {6, 3, 2, 1},
                         kSegments[Mesh::kDetailLevels] = {24, 12, 6, 4};
    const int half = kHalfRings[detail], segments = kSegments[detail];
    std::vector<Ring> profile;
    for (int i = 0; i <= half; ++i) {  // top hemisphere, pole to equator
        const float phi = 0.5f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(half);
        const float s = std::sin(phi), c = std::cos(phi);
        profile.push_back({0.5f * s, 0.5f + 0.5f * c, Vec2(s, c)});
    }
    for (int i = 0; i <= half; ++i) {  // bottom hemisphere, equator to pole
        const float phi = 0.5f * glm::pi<float>() * (1.0f + static_cast<float>(i) / static_cast<float>(half));
        const float s = std::sin(phi), c = std::cos(phi);
        profile.push_back({0.5f * s, -0.5f + 0.5f * c, Vec2(s, c)});
    }
    Revolve(b, profile, segments);
    return b.Finish("Capsule");
}

std::shared_ptr<const Mesh> MakePlane() {
    Builder b;
    const Vec3 up(0, 1, 0);
    const int a = b.Add(Vec3(-5, 0, -5), up), c = b.Add(Vec3(5, 0, -5), up);
    const int d = b.Add(Vec3(5, 0, 5), up), e = b.Add(Vec3(-5, 0, 5), up);
    b.Quad(a, c, d, e, up);
    return b.Finish("Plane");
}

std::shared_ptr<const Mesh> MakeQuad() {
    Builder b;
    const Vec3 back(0, 0, -1);
    const int a = b.Add(Vec3(-0.5f, -0.5f, 0), back), c = b.Add(Vec3(0.5f, -0.5f, 0), back);
    const int d = b.Add(Vec3(0.5f, 0.5f, 0), back), e = b.Add(Vec3(-0.5f, 0.5f, 0), back);
    b.Quad(a, c, d, e, back);
    return b.Finish("Quad");
}

}  // namespace

bool ParsePrimitiveShape(const std::string& name, PrimitiveShape& out) {
    static const std::pair<const char*, PrimitiveShape> kNames[] = {
        {"Box", PrimitiveShape::Box},         {"Cube", PrimitiveShape::Box},
        {"Sphere", PrimitiveShape::Sphere},   {"Cylinder", PrimitiveShape::Cylinder},
        {"Capsule", PrimitiveShape::Capsule}, {"Plane", PrimitiveShape::Plane},
        {"Quad", PrimitiveShape::Quad},       {"Custom", PrimitiveShape::Custom}};
    for (auto& [n, s] : kNames)
        if (name == n) {
            out = s;
            return true;
        }
    return false;
}

const char* PrimitiveShapeName(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box:
            return "Box";
        case PrimitiveShape::Sphere:
            return "Sphere";
        case PrimitiveShape::Cylinder:
            return "Cylinder";
        case PrimitiveShape::Capsule:
            return "Capsule";
        case PrimitiveShape::Plane:
            return "Plane";
        case PrimitiveShape::Quad:
            return "Quad";
        case PrimitiveShape::Custom:
            return "Custom";
    }
    return "?";
}

Mesh::Mesh() : m_id(g_nextMeshId.fetch_add(1)) {}

Mesh::Mesh(const Mesh& o)
    : m_id(g_nextMeshId.fetch_add(1)),
      m_name(o.m_name),
      m_vertices(o.m_vertices),
      m_triangles(o.m_triangles),
      m_colors(o.m_colors),
      m_normals(o.m_normals),
      m_bounds(o.m_bounds) {}

void Mesh::SetVertices(std::vector<Vec3> vertices) {
    m_vertices = std::move(vertices);
    UpdateBounds();
    Touch();
}
void Mesh::SetTriangles(std::vector<int> triangles) {
    m_triangles = std::move(triangles);
    Touch();
}
void Mesh::SetColors(std::vector<Color> colors) {
    m_colors = std::move(colors);
    Touch();
}
void Mesh::SetNormals(std::vector<Vec3> normals) {
    m_normals = std::move(normals);
    Touch();
}

void Mesh::Clear() {
    m_vertices.clear();
    m_triangles.clear();
    m_colors.clear();
    m_normals.clear();
    UpdateBounds();
    Touch();
}

bool Mesh::TrianglesValid() const {
    if (m_triangles.size() % 3 != 0) return false;
    const int n = static_cast<int>(m_vertices.size());
    for (int i : m_triangles)
        if (i < 0 || i >= n) return false;
    return true;
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> acc(m_vertices.size(), Vec3(0));
    const int n = static_cast<int>(m_vertices.size());
    for (size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
        const int a = m_triangles[i], b = m_triangles[i + 1], c = m_triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        const Vec3 f = glm::cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
        acc[a] += f;
        acc[b] += f;
        acc[c] += f;
    }
    for (Vec3& v : acc)
        v = glm::length(v) > 1e-12f ? glm::normalize(v) : Vec3(0, 1, 0);
    m_normals = std::move(acc);
    Touch();
}

void Mesh::UpdateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Bounds();
        return;
    }
    Vec3 mn = m_vertices[0], mx = m_vertices[0];
    for (const Vec3& v : m_vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    m_bounds = Bounds::FromMinMax(mn, mx);
}

int Mesh::DetailForPixels(float pixels) {
    // Above some 120 pixels across the facets of the standard level show in the outline; below 24
    // those of the next one no longer do; below 8 only the colour and rough outline show.
    if (pixels >= 120.0f) return 0;
    if (pixels >= 24.0f) return 1;
    return pixels >= 8.0f ? 2 : 3;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveShape shape, int detail) {
    // Made at the first call; every level's box is its shape's nominal size. Shared by every
    // engine of the process: the meshes are constants (const, built from the shape alone).
    static const auto levels = [] {
        std::array<std::array<std::shared_ptr<const Mesh>, kDetailLevels>, 3> l;
        for (int d = 0; d < kDetailLevels; ++d) {
            auto bound = [](std::shared_ptr<Mesh> m, const Vec3& size) {
                m->SetLocalBounds(Bounds(Vec3(0), size));
                return std::shared_ptr<const Mesh>(std::move(m));
            };
            l[0][d] = bound(MakeSphere(d), Vec3(1));
            l[1][d] = bound(MakeCylinder(d), Vec3(1, 2, 1));
            l[2][d] = bound(MakeCapsule(d), Vec3(1, 2, 1));
        }
        return l;
    }();
    static const std::shared_ptr<const Mesh> box = MakeBox(), plane = MakePlane(), quad = MakeQuad();
    const size_t d = static_cast<size_t>(std::clamp(detail, 0, kDetailLevels - 1));
    switch (shape) {
        case PrimitiveShape::Box:
            return box;
        case PrimitiveShape::Sphere:
            return levels[0][d];
        case PrimitiveShape::Cylinder:
            return levels[1][d];
        case PrimitiveShape::Capsule:
            return levels[2][d];
        case PrimitiveShape::Plane:
            return plane;
        case PrimitiveShape::Quad:
            return quad;
        case PrimitiveShape::Custom:
            return nullptr;
    }
    return nullptr;
}

}  // namespace engine
