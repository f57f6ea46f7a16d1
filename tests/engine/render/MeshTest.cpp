// Meshes: the built-in shapes' sizes and winding, recalculated normals, change tracking.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// `size` is the full extent of the mesh's bounds, not half of it. `closed` is false for the flat
// shapes: they lie in a plane through the origin, so the vector to a triangle's middle is at right
// angles to its normal and the outward test in CheckShape would get 0.
struct ShapeCase {
    PrimitiveShape shape;
    Vec3 size;
    bool closed;
};

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

// Declared ahead because the test above its definition calls it. It returns void, as the ASSERT
// macros need, and a failed ASSERT ends only this call, so the other detail levels are still
// checked.
void CheckShape(const ShapeCase& c, const std::shared_ptr<const Mesh>& mesh);

TEST_P(PrimitiveShapes, HaveTheUsualSizeAndFaceOutward) {
    const ShapeCase c = GetParam();
    for (int detail = 0; detail < Mesh::kDetailLevels; ++detail) {
        SCOPED_TRACE(testing::Message() << "detail " << detail);
        CheckShape(c, Mesh::Primitive(c.shape, detail));
    }
}

void CheckShape(const ShapeCase& c, const std::shared_ptr<const Mesh>& mesh) {
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->TrianglesValid());
    const Bounds b = mesh->LocalBounds();
    // The same size is asked of every detail level, so a coarser round shape must still reach its
    // full extent on each axis instead of shrinking as it loses triangles.
    EXPECT_NEAR(b.size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(b.size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(b.size.z, c.size.z, 1e-4f);
    EXPECT_NEAR(glm::length(b.center), 0, 1e-4f);
    ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    const auto& v = mesh->Vertices();
    const auto& t = mesh->Triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vec3 a = v[t[i]], bb = v[t[i + 1]], cc = v[t[i + 2]];
        // The cross product of two edges is as long as twice the triangle's area, so a repeated
        // corner or three corners in a line give 0 and stop the check here.
        const Vec3 face = glm::cross(bb - a, cc - a);
        ASSERT_GT(glm::length(face), 0) << "degenerate triangle " << i / 3;
        // The winding agrees with the stored normals, and closed shapes face away from their centre.
        const Vec3 n = mesh->Normals()[t[i]] + mesh->Normals()[t[i + 1]] + mesh->Normals()[t[i + 2]];
        // On a smooth shape no single corner normal need match the face, so the three are summed
        // and only the sign of the dot product counts.
        EXPECT_GT(glm::dot(face, n), 0) << "triangle " << i / 3;
        if (c.closed) {
            // The bounds are centred on the origin and the closed shapes are convex, so the vector
            // to a triangle's middle points outward. Half of a unit box's back face has its middle
            // at z = -0.5 and a cross product of (0, 0, -1), which gives +0.5; the opposite
            // winding gives -0.5.
            EXPECT_GT(glm::dot(face, (a + bb + cc) / 3.0f), 0) << "triangle " << i / 3;
        }
    }
}

// A 0 in a size marks the axis along which the shape is flat: y for the plane, z for the quad. The
// shape names become test name suffixes, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(All, PrimitiveShapes,
                         ::testing::Values(ShapeCase{PrimitiveShape::Box, {1, 1, 1}, true},
                                           ShapeCase{PrimitiveShape::Sphere, {1, 1, 1}, true},
                                           ShapeCase{PrimitiveShape::Cylinder, {1, 2, 1}, true},
                                           ShapeCase{PrimitiveShape::Capsule, {1, 2, 1}, true},
                                           ShapeCase{PrimitiveShape::Plane, {10, 0, 10}, false},
                                           ShapeCase{PrimitiveShape::Quad, {1, 1, 0}, false}),
                         [](const auto& info) { return std::string(PrimitiveShapeName(info.param.shape)); });

// What a phone can draw by the hundred: the usual level stays near 80 triangles a sphere, each
// coarser level has fewer, the coarsest a handful; the default is the usual level.
TEST(Mesh, RoundShapesKeepTheirTriangleBudgets) {
    struct Budget {
        PrimitiveShape shape;
        size_t usualMax, coarsestMax;
    };
    for (const Budget& b : {Budget{PrimitiveShape::Sphere, 80, 8}, Budget{PrimitiveShape::Cylinder, 48, 8},
                            Budget{PrimitiveShape::Capsule, 160, 16}}) {
        SCOPED_TRACE(PrimitiveShapeName(b.shape));
        // Level 0 is the finest, and a higher number means fewer triangles.
        auto tris = [&](int d) { return Mesh::Primitive(b.shape, d)->Triangles().size() / 3; };
        EXPECT_LE(tris(1), b.usualMax);
        EXPECT_LE(tris(Mesh::kDetailLevels - 1), b.coarsestMax);
        for (int d = 1; d < Mesh::kDetailLevels; ++d)
            EXPECT_LT(tris(d), tris(d - 1)) << "level " << d;
        // These compare pointers, not contents: the default and level 1 must be the very same mesh
        // object. A level past the end, such as 99, falls back to the coarsest.
        EXPECT_EQ(Mesh::Primitive(b.shape), Mesh::Primitive(b.shape, 1));
        EXPECT_EQ(Mesh::Primitive(b.shape, 99), Mesh::Primitive(b.shape, Mesh::kDetailLevels - 1));
    }
    // A box has no roundness to coarsen, so its levels share one mesh.
    EXPECT_EQ(Mesh::Primitive(PrimitiveShape::Box, 0), Mesh::Primitive(PrimitiveShape::Box, 3));
    // Fewer pixels never ask for more detail.
    int last = 0;
    // Each step is a fifth smaller, 1000, 800, 640 and so on down to about 0.51, which makes 35
    // sizes. The level may stay or rise from one to the next but never fall back, and it must have
    // reached the coarsest by the end.
    for (float px = 1000; px > 0.5f; px *= 0.8f) {
        const int d = Mesh::DetailForPixels(px);
        EXPECT_GE(d, last) << px << " pixels";
        last = d;
    }
    EXPECT_EQ(last, Mesh::kDetailLevels - 1);
}

TEST(Mesh, PlaneFacesUpAndQuadFacesBack) {
    auto plane = Mesh::Primitive(PrimitiveShape::Plane);
    auto quad = Mesh::Primitive(PrimitiveShape::Quad);
    // Looks at the first triangle only. The quad's -z means that an unrotated one shows its front
    // to a camera at negative z looking along +z.
    const auto face = [](const Mesh& m) {
        const auto& v = m.Vertices();
        const auto& t = m.Triangles();
        return glm::normalize(glm::cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]));
    };
    EXPECT_NEAR(face(*plane).y, 1, 1e-5f);
    EXPECT_NEAR(face(*quad).z, -1, 1e-5f);
}

// The 24-vertex cube of a debug component: four vertices per face, faces share none.
Mesh LayoutCube() {
    const float h = 0.5f;
    std::vector<Vec3> v = {
        {-h, h, -h},  {h, h, -h},  {h, -h, -h},  {-h, -h, -h},  // back
        {-h, h, h},   {h, h, h},   {h, h, -h},   {-h, h, -h},   // top
        {-h, -h, h},  {h, -h, h},  {h, h, h},    {-h, h, h},    // front
        {-h, -h, -h}, {h, -h, -h}, {h, -h, h},   {-h, -h, h},   // bottom
        {-h, h, h},   {-h, h, -h}, {-h, -h, -h}, {-h, -h, h},   // left
        {h, h, -h},   {h, h, h},   {h, -h, h},   {h, -h, -h},   // right
    };
    std::vector<int> t;
    // The four corners run around the face's rim, so a fan from the first one covers it: face 1
    // gives 4, 5, 6 and 4, 6, 7. Both triangles keep the outward winding of the corner list.
    for (int f = 0; f < 6; ++f)
        t.insert(t.end(), {4 * f, 4 * f + 1, 4 * f + 2, 4 * f, 4 * f + 2, 4 * f + 3});
    Mesh m;
    m.SetVertices(v);
    m.SetTriangles(t);
    return m;
}

TEST(Mesh, RecalculatedNormalsAreFlatWhereFacesShareNoVertices) {
    Mesh m = LayoutCube();
    m.RecalculateNormals();
    // In the order of the faces in LayoutCube. A dot product of 1 also catches normals that point
    // the right way but were not scaled to unit length.
    const Vec3 expected[6] = {{0, 0, -1}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
    ASSERT_EQ(m.Normals().size(), 24u);
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) {
            const Vec3 n = m.Normals()[4 * f + k];
            EXPECT_NEAR(glm::dot(n, expected[f]), 1.0f, 1e-5f) << "face " << f << " vertex " << k;
        }
}

TEST(Mesh, SharedVerticesAverageTheirFaces) {
    // Two triangles folded 90 degrees along the shared edge (0,0,0)-(1,0,0).
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    // Vertices 0 and 1 belong to both triangles. The areas are equal, so weighting by area makes
    // no difference: (0, 1, 0) + (0, 0, 1) scaled to unit length gives about 0.707 in y and z.
    m.SetTriangles({0, 2, 1, 0, 1, 3});
    m.RecalculateNormals();
    EXPECT_NEAR(m.Normals()[2].y, 1, 1e-5f);  // only the flat triangle (normal +y)
    EXPECT_NEAR(m.Normals()[3].z, 1, 1e-5f);  // only the upright one (normal +z)
    const Vec3 shared = m.Normals()[0];
    EXPECT_NEAR(shared.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(shared.z, std::sqrt(0.5f), 1e-5f);
}

TEST(Mesh, ChangesBumpTheVersionAndCopiesGetTheirOwnId) {
    Mesh m = LayoutCube();
    const uint64_t v0 = m.Version();
    m.SetColors(std::vector<Color>(24, Color(1, 0, 0, 1)));
    EXPECT_GT(m.Version(), v0);
    const uint64_t v1 = m.Version();
    m.RecalculateNormals();
    EXPECT_GT(m.Version(), v1);
    // A copy carries the colours and bounds but not the identity; anything keyed by Id would
    // otherwise take two separately changing meshes for one.
    Mesh copy(m);
    EXPECT_NE(copy.Id(), m.Id());
    EXPECT_EQ(copy.Colors().size(), 24u);
    EXPECT_EQ(copy.LocalBounds().size, m.LocalBounds().size);
}

TEST(Mesh, TriangleListsThatDoNotFitAreDetected) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetTriangles({0, 1, 2});
    EXPECT_TRUE(m.TrianglesValid());
    // With three vertices the valid indices are 0 to 2, so 3 is just past the end. The next two
    // lists fail for other reasons: a count that is no multiple of three, and a negative index.
    m.SetTriangles({0, 1, 3});
    EXPECT_FALSE(m.TrianglesValid());
    m.SetTriangles({0, 1});
    EXPECT_FALSE(m.TrianglesValid());
    m.SetTriangles({0, -1, 2});
    EXPECT_FALSE(m.TrianglesValid());
    m.RecalculateNormals();  // skips the bad triangle without failing
    EXPECT_EQ(m.Normals().size(), 3u);
}

TEST(Mesh, ShapeNamesParse) {
    // Has no value until a parse succeeds, so it is read only after a successful one. Matching is
    // case-sensitive.
    PrimitiveShape s;
    EXPECT_TRUE(ParsePrimitiveShape("Cube", s));
    EXPECT_EQ(s, PrimitiveShape::Box);
    EXPECT_TRUE(ParsePrimitiveShape("Capsule", s));
    EXPECT_EQ(s, PrimitiveShape::Capsule);
    EXPECT_FALSE(ParsePrimitiveShape("cube", s));
    EXPECT_FALSE(ParsePrimitiveShape("", s));
}

}  // namespace
