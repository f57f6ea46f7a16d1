// Extruded outlines: closed and facing outward for convex and concave outlines of either winding
// (the signed volume is the outline's area, and would come out negative or short with a face the
// wrong way round or missing); bad outlines give no mesh and say why, also from a template.
#include "engine/render/PrismMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

// Shoelace formula. `j` trails `i` and starts at the last point, so the closing edge is counted
// too. For (0,0), (1,0), (0,1) the terms add up to 1 and the area is 0.5; the clockwise order sums
// to -1, and the absolute value makes both the same.
double PolygonArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += static_cast<double>(p[j].x) * p[i].y - static_cast<double>(p[i].x) * p[j].y;
    return std::abs(0.5 * a);
}

// Divergence theorem: the sum over outward triangles of a . (b x c) / 6 is the enclosed volume.
double SignedVolume(const Mesh& m) {
    // Terms of faces turned toward the origin come out negative and cancel the excess of the
    // others, so a closed mesh may lie anywhere relative to the origin.
    double vol = 0;
    const auto& v = m.Vertices();
    const auto& t = m.Triangles();
    for (size_t i = 0; i < t.size(); i += 3)
        vol += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]])) / 6.0;
    return vol;
}

struct OutlineCase {
    const char* name;
    std::vector<Vec2> points;
};

TEST(PrismMesh, ClosedOutwardAndAsThickAsItsBoxForAnyOutline) {
    std::vector<Vec2> star;  // a four-pointed star: concave at every inner point
    for (int i = 0; i < 8; ++i) {
        // Even points lie at radius 0.42 and odd ones at 0.12. The line between two neighbouring
        // tips passes the centre at about 0.30, so each odd point is a notch well inside it.
        const float a = static_cast<float>(i) * 3.14159265f / 4.0f, r = i % 2 ? 0.12f : 0.42f;
        star.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    const std::vector<OutlineCase> cases = {
        {"triangle, counter-clockwise", {{0, 0}, {1, 0}, {0, 1}}},
        {"triangle, clockwise", {{0, 0}, {0, 1}, {1, 0}}},
        {"blade with a point and a straight run",
         {{-0.1f, 0}, {0.1f, 0}, {0.1f, 0.3f}, {0.1f, 0.4f}, {0, 0.6f}, {-0.1f, 0.4f}}},
        {"saw-toothed back",
         {{0, 0},
          {0.2f, 0},
          {0.2f, 0.5f},
          {0.3f, 0.55f},
          {0.2f, 0.6f},
          {0.3f, 0.65f},
          {0.2f, 0.7f},
          {0.1f, 0.9f},
          {0, 0.7f}}},
        {"star", star},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto mesh = MakePrismMesh(c.points, &why);
        ASSERT_NE(mesh, nullptr) << why;
        ASSERT_TRUE(mesh->TrianglesValid());
        // Volume is area times thickness, and the thickness is 1 (checked below), so the two
        // numbers can be compared directly.
        EXPECT_NEAR(SignedVolume(*mesh), PolygonArea(c.points), 1e-5);
        // Winding and stored normals agree on every triangle.
        const auto& v = mesh->Vertices();
        const auto& t = mesh->Triangles();
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            // One corner's normal stands for the whole triangle here, since caps and sides are
            // flat and share no vertices.
            ASSERT_GT(glm::dot(face, mesh->Normals()[t[i]]), 0) << "triangle " << i / 3;
        }
        EXPECT_NEAR(mesh->LocalBounds().size.y, 1.0f, 1e-6f);
    }
}

TEST(PrismMesh, BadOutlinesGiveNoMeshAndSayWhy) {
    // The crossing outline has a shoelace area of 3, so the area check alone would let it through:
    // its edge from (3,0) to (0,1) cuts the diagonal at (0.75, 0.75). The last case has all its
    // points in one place, so the count must be tested before the area for "at most" to be the
    // reason given.
    const std::vector<std::pair<std::vector<Vec2>, std::string>> cases = {
        {{{0, 0}, {1, 0}}, "at least three"},
        {{{0, 0}, {1, 0}, {2, 0}}, "no area"},
        {{{0, 0}, {3, 3}, {3, 0}, {0, 1}}, "cross"},
        {{{0, 0}, {1, 0}, {0, NAN}}, "finite"},
        {std::vector<Vec2>(kPrismMaxPoints + 1, Vec2(0)), "at most"},
    };
    for (const auto& [points, why] : cases) {
        SCOPED_TRACE(why);
        std::string error;
        EXPECT_EQ(MakePrismMesh(points, &error), nullptr);
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

using PrismTemplateTest = EngineTest;

TEST_F(PrismTemplateTest, ATemplateDrawsItsOutlineOrABoxWithTheReason) {
    // The outline is a flat list of pairs, here (0,0), (0.5,0), (0,1). The first number of a pair
    // runs along x and the second along z, while the y scale of 0.1 sets the thickness of the
    // unit-thick prism.
    auto good = Template::Parse("Test/Prism", R"({ "scale": [1, 0.1, 1], "components": [
        { "type": "MeshRenderer", "shape": "Prism", "outline": [0, 0, 0.5, 0, 0, 1] } ] })");
    ASSERT_NE(good, nullptr);
    GameObject* go = Instantiate(*good);
    MeshRenderer* r = go->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->Shape(), PrimitiveShape::Custom);
    ASSERT_NE(r->SharedMesh(), nullptr);
    // Two caps of three vertices and three sides of four, 18 in all: nothing is shared across an
    // edge, which keeps the shading flat.
    EXPECT_EQ(r->SharedMesh()->Vertices().size(), 6u + 3u * 4u);
    EXPECT_NEAR(r->Bounds().size.y, 0.1f, 1e-6f);
    EXPECT_NEAR(r->Bounds().size.z, 1.0f, 1e-6f);

    // Five numbers cannot be split into pairs. The template still parses; the error comes at
    // Instantiate, which names the template and gives the object a box, so it remains visible.
    auto odd = Template::Parse("Test/Odd", R"({ "components": [
        { "type": "MeshRenderer", "shape": "Prism", "outline": [0, 0, 1, 0, 0] } ] })");
    ASSERT_NE(odd, nullptr);
    GameObject* bad = nullptr;
    EXPECT_LOGGED(LogLevel::Error, "[Test/Odd] MeshRenderer: bad prism outline (the outline has an odd count",
                  bad = Instantiate(*odd));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetComponent<MeshRenderer>()->Shape(), PrimitiveShape::Box);
}

}  // namespace
