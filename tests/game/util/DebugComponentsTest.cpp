// The debug components of test scenes: the coloured cube of ColorScript (layout, face colours,
// repainting, the mesh collider) and the line that Test draws to its ball.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"
#include "util/ColorScript.h"
#include "util/Test.h"

using engine::Color;
using engine::LogLevel;
using engine::Vec3;

namespace {

// The colour a cube gets when its list is empty. It is compared exactly, alpha included.
const Color kRed(1, 0, 0, 1);
// Outward direction of each face, in face order: back, top, front, bottom, left, right.
const Vec3 kOutward[6] = {{0, 0, -1}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};

// Reads one colour per face from a mesh that stores four vertices to a face, so face f owns
// colours 4f to 4f + 3: the top, face 1, is read at index 4 and checked against 5 to 7. A face of
// mixed colours is reported as a failure, yet six entries are still returned. The mesh must hold
// at least 24 colours, since the indices are not checked here.
std::vector<Color> FaceColors(const engine::Mesh& mesh) {
    std::vector<Color> faces;
    for (int f = 0; f < 6; ++f) {
        for (int v = 1; v < 4; ++v)
            EXPECT_EQ(mesh.Colors()[4 * f + v], mesh.Colors()[4 * f]) << "face " << f;
        faces.push_back(mesh.Colors()[4 * f]);
    }
    return faces;
}

}  // namespace

class ColorScriptTest : public EngineTest {
protected:
    // The colours are set after the script is added but before the frame runs, because the script
    // builds its cube during that frame from what all_colors then holds. The script belongs to its
    // game object, so the caller must not delete the returned pointer.
    ColorScript* Cube(std::vector<Color> colors, bool withCollider = true) {
        engine::GameObject* go = engine::GameObject::Create("Cube");
        go->AddComponent<engine::MeshRenderer>();
        if (withCollider) go->AddComponent<engine::MeshCollider>();
        auto* script = go->AddComponent<ColorScript>();
        script->all_colors = std::move(colors);
        eng->RunFrame();
        return script;
    }
};

TEST_F(ColorScriptTest, TheCubeHasTheLayoutsFacesWoundOutwardWithFlatNormals) {
    ColorScript* script = Cube({});
    ASSERT_TRUE(script->mesh);
    const engine::Mesh& m = *script->mesh;
    // A cube has 8 corners, but each is repeated for the three faces that meet there, so that
    // every face can have its own flat normal and colour: 6 * 4 = 24 vertices. Two triangles to a
    // face make 12, or 36 indices.
    ASSERT_EQ(m.Vertices().size(), 24u);
    ASSERT_EQ(m.Triangles().size(), 36u);
    for (int f = 0; f < 6; ++f) {
        const int o = 4 * f;
        // Both triangles of a face start at its first vertex.
        const std::vector<int> tris(m.Triangles().begin() + 6 * f, m.Triangles().begin() + 6 * f + 6);
        // For face 2, o is 8, so its indices must be 8, 9, 10 and 8, 10, 11.
        EXPECT_EQ(tris, (std::vector<int>{o, o + 1, o + 2, o, o + 2, o + 3})) << "face " << f;
        for (int v = 0; v < 4; ++v) {
            // Every corner lies on the face's plane, half a unit out, and is a corner of the cube.
            const Vec3 p = m.Vertices()[o + v];
            // The outward directions have length 1, so this dot product is the distance of the
            // vertex from the centre along the face's direction.
            EXPECT_FLOAT_EQ(glm::dot(p, kOutward[f]), 0.5f) << "face " << f << " vertex " << v;
            // The three coordinates of a corner are each 0.5 in size, which adds up to 1.5.
            EXPECT_FLOAT_EQ(std::abs(p.x) + std::abs(p.y) + std::abs(p.z), 1.5f);
            EXPECT_NEAR(glm::distance(m.Normals()[o + v], kOutward[f]), 0.0f, 1e-5f) << "face " << f;
        }
        for (int t = 0; t < 2; ++t) {
            const Vec3 a = m.Vertices()[tris[3 * t]], b = m.Vertices()[tris[3 * t + 1]],
                       c = m.Vertices()[tris[3 * t + 2]];
            // The cross product of two edges points to the side the winding makes the front.
            // Swapping two indices would flip the sign and turn the triangle inward.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), kOutward[f]), 0.0f)
                << "face " << f << " triangle " << t;
        }
    }
    // Corners of the layout's first face, back: (-,+,-) (+,+,-) (+,-,-) (-,-,-).
    EXPECT_EQ(m.Vertices()[0], Vec3(-0.5f, 0.5f, -0.5f));
    EXPECT_EQ(m.Vertices()[1], Vec3(0.5f, 0.5f, -0.5f));
    EXPECT_EQ(m.Vertices()[2], Vec3(0.5f, -0.5f, -0.5f));
    EXPECT_EQ(m.Vertices()[3], Vec3(-0.5f, -0.5f, -0.5f));
    // The size scales it.
    EXPECT_EQ(script->MakeCube(4.0f)->Vertices()[5], Vec3(2.0f, 2.0f, 2.0f));
}

TEST_F(ColorScriptTest, FacesTakeTheColoursInTurnAndAreOpaque) {
    // The alpha of 0.3 is there to be dropped: the faces must show aOpaque, the same colour with
    // alpha 1.
    const Color a(0.2f, 0.4f, 0.6f, 0.3f), b(0.9f, 0.8f, 0.1f, 1.0f);
    const Color aOpaque(0.2f, 0.4f, 0.6f, 1.0f);
    struct Case {
        std::vector<Color> given;
        std::vector<Color> faces;
        std::string logLine;
    };
    const std::vector<Color> six = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1),
                                    Color(1, 1, 0), Color(0, 1, 1), Color(1, 0, 1)};
    // Face f takes colour f modulo the list's length, so two colours alternate. The empty list is
    // filled with red before the size is logged, hence size 1 and not 0.
    const Case cases[] = {
        {{}, {kRed, kRed, kRed, kRed, kRed, kRed}, "test:size=1"},
        {{a, b}, {aOpaque, b, aOpaque, b, aOpaque, b}, "test:size=2"},
        {six, six, "test:size=6"},
    };
    for (const Case& c : cases) {
        // Cubes of earlier cases stay in the scene. Clearing the log makes the count of one below
        // hold for the new cube, and shows that the older ones do not log again.
        log->Clear();
        ColorScript* script = Cube(c.given);
        ASSERT_TRUE(script->mesh);
        EXPECT_EQ(FaceColors(*script->mesh), c.faces) << c.logLine;
        EXPECT_EQ(log->Count(LogLevel::Info, "test:size="), 1);
        EXPECT_TRUE(log->Contains(LogLevel::Info, c.logLine));
    }
}

TEST_F(ColorScriptTest, TheRendererAndTheColliderBothGetTheCube) {
    ColorScript* script = Cube({});
    auto* renderer = script->gameObject()->GetComponent<engine::MeshRenderer>();
    auto* collider = script->gameObject()->GetComponent<engine::MeshCollider>();
    // The pointers are compared, not the contents: the renderer must hold the very mesh that
    // ChangeColor repaints later.
    EXPECT_EQ(renderer->SharedMesh().get(), script->mesh.get());
    EXPECT_EQ(collider->Vertices(), script->mesh->Vertices());
    EXPECT_EQ(collider->TriangleCount(), 12u);

    // Without a collider the renderer alone shows it.
    ColorScript* plain = Cube({}, false);
    EXPECT_EQ(plain->gameObject()->GetComponent<engine::MeshRenderer>()->SharedMesh().get(),
              plain->mesh.get());
}

TEST_F(ColorScriptTest, ChangeColorRepaintsExactlyTheFaceOfTheTriangle) {
    // The new colour is random. A fixed seed makes each run draw the same colours, so the checks
    // for a changed face cannot fail now and then by chance.
    engine::Random::Seed(7);
    ColorScript* script = Cube({});
    // Two triangles make a face, so the face is the triangle number halved and rounded down: 2 and
    // 3 both belong to face 1, the top.
    for (int triangle : {2, 3}) {
        const std::vector<Color> before = FaceColors(*script->mesh);
        const uint64_t version = script->mesh->Version();
        script->ChangeColor(triangle);
        const std::vector<Color> after = FaceColors(*script->mesh);
        // A repaint must raise the mesh's version, not just alter the colours in place.
        EXPECT_GT(script->mesh->Version(), version);
        for (int f = 0; f < 6; ++f) {
            if (f == 1) {
                EXPECT_NE(after[f], before[f]) << "triangle " << triangle;
                EXPECT_EQ(after[f].a, 1.0f);
            } else {
                EXPECT_EQ(after[f], before[f]) << "triangle " << triangle << " touched face " << f;
            }
        }
    }
    // The last face, right, is triangles 10 and 11.
    script->ChangeColor(11);
    EXPECT_NE(FaceColors(*script->mesh)[5], kRed);

    // The triangles are numbered 0 to 11, so 12 and -1 are the nearest numbers outside on either
    // side. Both are refused with an error and leave the colours as they were.
    const std::vector<Color> kept = script->mesh->Colors();
    EXPECT_LOGGED(LogLevel::Error, "ColorScript.ChangeColor: no triangle 12", script->ChangeColor(12));
    EXPECT_LOGGED(LogLevel::Error, "ColorScript.ChangeColor: no triangle -1", script->ChangeColor(-1));
    EXPECT_EQ(script->mesh->Colors(), kept);
    EXPECT_EQ(log->Count(LogLevel::Error, "ColorScript.ChangeColor"), 2);
}

TEST_F(ColorScriptTest, AnObjectWithoutAMeshRendererKeepsItsMeshAndLogsNothing) {
    engine::GameObject* go = engine::GameObject::Create("Bare");
    auto* collider = go->AddComponent<engine::MeshCollider>();
    // The collider gets one triangle of its own, so a cube wrongly put in its place would show up
    // as 12 triangles.
    collider->SetMesh({Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {0, 1, 2});
    auto* script = go->AddComponent<ColorScript>();
    eng->RunFrame();
    EXPECT_FALSE(script->mesh);
    EXPECT_EQ(collider->TriangleCount(), 1u);
    EXPECT_FALSE(log->Contains(LogLevel::Info, "test:size="));
    // Still, the missing colours became the one red.
    EXPECT_EQ(script->all_colors, std::vector<Color>{kRed});
    script->ChangeColor(0);  // no cube: nothing to repaint
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

TEST_F(ColorScriptTest, TemplatesGiveTheColoursAsListsOrHexAndBadEntriesAreReported) {
    auto tpl = engine::Template::Parse("test/ColorCube", R"({
        "name": "ColorCube",
        "components": [
            { "type": "MeshRenderer" },
            { "type": "ColorScript", "all_colors": [[0, 0, 1], "#00ff0080", "green", [1, 2]] }
        ]
    })");
    ASSERT_TRUE(tpl);
    engine::GameObject* go = nullptr;
    // Two of the four entries are bad: "green" is neither a list nor hex, and [1, 2] has too few
    // numbers. Each is reported and left out, so the two good colours remain in their order.
    EXPECT_LOGGED(LogLevel::Error, "all_colors[", go = engine::Instantiate(*tpl));
    ASSERT_NE(go, nullptr);
    eng->RunFrame();
    auto* script = go->GetComponent<ColorScript>();
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->all_colors.size(), 2u);
    EXPECT_EQ(script->all_colors[0], Color(0, 0, 1, 1));
    // The last two hex digits are the alpha: 80 is 128 out of 255.
    EXPECT_EQ(script->all_colors[1], Color(0, 1, 0, 128 / 255.0f));
    EXPECT_EQ(log->Count(LogLevel::Error, "all_colors["), 2);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "test/ColorCube"));
    // Face 1 takes the second colour. The mesh shows it opaque, although all_colors keeps the
    // alpha from the template.
    EXPECT_EQ(FaceColors(*script->mesh)[1], Color(0, 1, 0, 1));
}

class LineTestComponent : public EngineTest {};

TEST_F(LineTestComponent, TheLineRunsFromTheObjectToTheBallEveryFrame) {
    engine::GameObject* go = engine::GameObject::Create("Shooter");
    go->transform()->SetPosition(Vec3(1, 2, 3));
    auto* line = go->AddComponent<engine::LineRenderer>();
    // The component writes to points that already exist and does not add them, so the line must
    // have two before the first frame.
    line->SetPositionCount(2);
    engine::GameObject* ball = engine::GameObject::Create("Ball");
    // The leading colons pick the game's component. Inside a fixture the plain name Test would
    // mean the base class from GoogleTest.
    auto* test = go->AddComponent<::Test>();
    test->Ball = ball;

    // The ball is moved before each frame and the line checked after it, so an end point read once
    // at the start would fail from frame 1 on.
    for (int frame = 0; frame < 5; ++frame) {
        const Vec3 at(static_cast<float>(frame), 0.5f * frame, -2.0f);
        ball->transform()->SetPosition(at);
        eng->RunFrame();
        EXPECT_EQ(line->GetPosition(0), Vec3(1, 2, 3));
        EXPECT_EQ(line->GetPosition(1), at) << "frame " << frame;
    }
    // Now the object moves and the ball rests, which shows that the start point is read anew as
    // well.
    go->transform()->SetPosition(Vec3(0, 0, 9));
    eng->RunFrame();
    EXPECT_EQ(line->GetPosition(0), Vec3(0, 0, 9));

    // Once the ball is gone the line stays where it was.
    const Vec3 last = line->GetPosition(1);
    // The component still refers to the destroyed ball. It must notice that and leave the line
    // alone, without an error or a warning.
    engine::Destroy(ball);
    eng->RunFrames(2);
    EXPECT_EQ(line->GetPosition(1), last);
    EXPECT_EQ(log->CountLevel(LogLevel::Error) + log->CountLevel(LogLevel::Warning), 0);
}

TEST_F(LineTestComponent, ATemplateNamesTheBallAndAShortLineIsReportedOnce) {
    auto tpl = engine::Template::Parse("test/Line", R"({
        "name": "Root",
        "components": [ { "type": "LineRenderer" }, { "type": "Test", "Ball": "Target" } ],
        "children": [ { "name": "Target", "position": [0, 1, 5] } ]
    })");
    ASSERT_TRUE(tpl);
    engine::GameObject* go = engine::Instantiate(*tpl);
    ASSERT_NE(go, nullptr);
    auto* test = go->GetComponent<::Test>();
    ASSERT_NE(test, nullptr);
    // The template gives the ball as a name, which must have been resolved to the child object by
    // the time Instantiate returns.
    ASSERT_TRUE(test->Ball);
    EXPECT_EQ(test->Ball->Name(), "Target");
    // The line has no points: nothing drawn, one warning.
    EXPECT_LOGGED(LogLevel::Warning, "has no line of two points", eng->RunFrames(3));
    // Three frames ran with too few points, but the warning must not be repeated in each of them.
    EXPECT_EQ(log->Count(LogLevel::Warning, "has no line of two points"), 1);

    // The warning does not switch the component off: once the line has two points, the next frame
    // draws to the ball at its template position.
    go->GetComponent<engine::LineRenderer>()->SetPositionCount(2);
    eng->RunFrame();
    EXPECT_EQ(go->GetComponent<engine::LineRenderer>()->GetPosition(1), Vec3(0, 1, 5));
}
