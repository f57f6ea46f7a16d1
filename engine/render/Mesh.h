// Triangle meshes: vertex positions, triangles (three vertex indices each), optional per-vertex
// colours and normals, built at run time or taken from the built-in primitive shapes.
// Promises: every change bumps Version(), so a renderer re-uploads exactly when needed; Id() is
// unique per mesh for the process and never reused. A mesh with missing colours draws white and
// one with missing normals gets them recalculated for drawing. Triangle winding: seen from the
// front, cross(b - a, c - a) points toward the viewer (the outside of a closed shape).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

/// The built-in shapes (sizes as the usual editor primitives: box 1 x 1 x 1, sphere of diameter 1,
/// cylinder and capsule of diameter 1 and height 2 along y, plane 10 x 10 in x/z facing up, quad
/// 1 x 1 in x/y facing -z), and Custom for a run-time mesh.
enum class PrimitiveShape : int32_t { Box = 0, Sphere, Cylinder, Capsule, Plane, Quad, Custom };

/// "Box", "Sphere", ... ("Cube" is taken for Box); false for an unknown name.
bool ParsePrimitiveShape(const std::string& name, PrimitiveShape& out);
const char* PrimitiveShapeName(PrimitiveShape shape);

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    uint64_t Id() const { return m_id; }
    uint64_t Version() const { return m_version; }
    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    const std::vector<Vec3>& Vertices() const { return m_vertices; }
    void SetVertices(std::vector<Vec3> vertices);
    /// Indices into Vertices(), three per triangle.
    const std::vector<int>& Triangles() const { return m_triangles; }
    void SetTriangles(std::vector<int> triangles);
    /// One per vertex, or empty (white).
    const std::vector<Color>& Colors() const { return m_colors; }
    void SetColors(std::vector<Color> colors);
    /// One per vertex, or empty.
    const std::vector<Vec3>& Normals() const { return m_normals; }
    void SetNormals(std::vector<Vec3> normals);

    /// Normals from the triangles: each vertex gets the normalised sum of the (area weighted) face
    /// normals of the triangles that use it. Faces that share no vertices (the usual flat-coloured
    /// cube) therefore come out flat per face. Bad triangles are skipped.
    void RecalculateNormals();
    /// The box around the vertices in the mesh's own space (empty box at the origin when none).
    Bounds LocalBounds() const { return m_bounds; }

    /// Whether the triangle list is usable: a multiple of three, every index in range.
    bool TrianglesValid() const;
    void Clear();

    /// Sets the box the mesh stands for (a built-in shape's nominal size, which its coarser
    /// levels of detail keep); the next SetVertices recomputes it from the vertices.
    void SetLocalBounds(const Bounds& bounds) { m_bounds = bounds; }

    /// Levels of detail of the round built-in shapes (sphere, cylinder, capsule): 0 for a shape
    /// that fills much of the screen, 1 the usual (a sphere of 80 triangles), each next one fewer
    /// triangles for a shape that covers few pixels.
    static constexpr int kDetailLevels = 4;
    /// The shared, never changing mesh of a built-in shape at a level of detail (clamped; shapes
    /// without levels give their one mesh); nullptr for Custom.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveShape shape, int detail = 1);
    /// The level of detail for a shape whose bounding sphere spans `pixels` on screen.
    static int DetailForPixels(float pixels);

private:
    void Touch() { ++m_version; }
    void UpdateBounds();

    uint64_t m_id;
    uint64_t m_version = 1;
    std::string m_name;
    std::vector<Vec3> m_vertices;
    std::vector<int> m_triangles;
    std::vector<Color> m_colors;
    std::vector<Vec3> m_normals;
    Bounds m_bounds;
};

}  // namespace engine
