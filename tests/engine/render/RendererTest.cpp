// Mesh renderers, line renderers and particle bursts as the game sees them headless: bounds,
// switches, points, simulation, and their template fields.
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

// Compares axis by axis, so tol bounds each component rather than the distance; a tol of 0 accepts
// only equal components.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Null when the text gives no template, so callers assert on the result before using it.
GameObject* FromJson(const std::string& json) {
    auto tpl = Template::Parse("Test/Inline", json);
    return tpl ? Instantiate(*tpl) : nullptr;
}

using RendererTest = EngineTest;

TEST_F(RendererTest, MeshBoundsFollowTheTransform) {
    // The parent's 10 along x and the child's 2 along y must both reach the centre, (10, 2, 0):
    // the bounds are in world space.
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vec3(10, 0, 0));
    GameObject* go = GameObject::Create("Box", parent->transform());
    auto* r = go->AddComponent<MeshRenderer>(PrimitiveShape::Box);
    go->transform()->SetLocalPosition(Vec3(0, 2, 0));
    go->transform()->SetLocalScale(Vec3(4, 1, 2));
    go->transform()->SetLocalEulerAngles(Vec3(0, 90, 0));
    const Bounds b = r->Bounds();
    ExpectNear(b.center, Vec3(10, 2, 0));
    ExpectNear(b.size, Vec3(2, 1, 4));  // turned a quarter about y: x and z swap
    r->SetShape(PrimitiveShape::Cylinder);
    // The cylinder is 2 units tall and 1 across, so a y scale of 1 gives a height of 2, while x
    // and z stay as they were for the box.
    ExpectNear(r->Bounds().size, Vec3(2, 2, 4));
}

TEST_F(RendererTest, EditableMeshCopiesTheSharedShape) {
    GameObject* go = GameObject::Create("Cube");
    auto* r = go->AddComponent<MeshRenderer>(PrimitiveShape::Box);
    auto shared = Mesh::Primitive(PrimitiveShape::Box);
    // Taken before the edit, so the check below can tell whether writing colours reached the
    // shared mesh.
    const uint64_t sharedVersion = shared->Version();
    auto mesh = r->EditableMesh();
    ASSERT_NE(mesh.get(), shared.get());
    EXPECT_EQ(r->Shape(), PrimitiveShape::Custom);
    mesh->SetColors(std::vector<Color>(mesh->Vertices().size(), Color(0, 1, 0, 1)));
    EXPECT_EQ(shared->Version(), sharedVersion);
    EXPECT_TRUE(shared->Colors().empty());
    EXPECT_EQ(r->SharedMesh().get(), mesh.get());
    EXPECT_EQ(r->EditableMesh().get(), mesh.get());  // the second call keeps the same mesh
    // A run-time mesh with vertices far out gives bounds around them.
    auto custom = std::make_shared<Mesh>();
    custom->SetVertices({{0, 0, 0}, {3, 0, 0}, {0, 5, 0}});
    custom->SetTriangles({0, 2, 1});
    r->SetMesh(custom);
    // The object sits at the origin unscaled, so the size is the extent of the vertices: 0 to 3 in
    // x, 0 to 5 in y, no depth.
    ExpectNear(r->Bounds().size, Vec3(3, 5, 0));
}

TEST_F(RendererTest, TemplateFieldsConfigureRenderers) {
    GameObject* root = FromJson(R"({
        "name": "Root",
        "components": [ { "type": "MeshRenderer", "shape": "Sphere", "color": [0.2, 0.4, 0.6, 0.5],
                          "sortingOrder": 3, "unlit": true, "castShadows": false } ],
        "children": [
          { "name": "Line", "components": [ { "type": "LineRenderer", "positions": [[0,0,0],[1,0,0],[1,1,0]],
                "width": 0.3, "color": [1, 0, 0], "endColor": [0, 0, 1], "useWorldSpace": false } ] },
          { "name": "Fx", "components": [ { "type": "ParticleBurst", "count": 5, "color": "#ff8000", "speed": 2,
                "lifetime": 0.5, "gravity": 0, "size": 0.2, "playOnEnable": false } ] },
          { "name": "Off", "components": [ { "type": "MeshRenderer", "enabled": false } ] }
        ]
    })");
    ASSERT_NE(root, nullptr);
    auto* m = root->GetComponent<MeshRenderer>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Shape(), PrimitiveShape::Sphere);
    EXPECT_EQ(m->GetColor(), Color(0.2f, 0.4f, 0.6f, 0.5f));
    // No template field asks for this: the colour's alpha of 0.5 makes the material transparent.
    EXPECT_TRUE(m->material().IsTransparent());
    EXPECT_TRUE(m->material().unlit);
    EXPECT_EQ(m->SortingOrder(), 3);
    EXPECT_FALSE(m->CastShadows());

    auto* l = root->transform()->Find("Line")->gameObject()->GetComponent<LineRenderer>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->PositionCount(), 3);
    EXPECT_FLOAT_EQ(l->StartWidth(), 0.3f);
    EXPECT_EQ(l->StartColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(l->EndColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(l->material().color, Color::White());  // a line's colour is not a material tint
    EXPECT_FALSE(l->UseWorldSpace());

    auto* p = root->transform()->Find("Fx")->gameObject()->GetComponent<ParticleBurst>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Count(), 5);
    // The hex pair 80 is 128, so green is 128 / 255, about 0.502.
    EXPECT_NEAR(p->GetColor().g, 128.0f / 255.0f, 1e-3f);
    EXPECT_FALSE(p->IsPlaying());

    // A component switched off in the template is still created and found; only its switch
    // differs.
    EXPECT_FALSE(root->transform()->Find("Off")->gameObject()->GetComponent<MeshRenderer>()->Enabled());
}

TEST_F(RendererTest, UnknownShapeIsReportedAndFallsBackToABox) {
    // Assigned inside the logged statement and checked after it: the bad name costs only the
    // shape, and the object and its renderer are still built.
    GameObject* root = nullptr;
    EXPECT_LOGGED(LogLevel::Error, "unknown shape \"Teapot\"",
                  root = FromJson(R"({ "components": [ { "type": "MeshRenderer", "shape": "Teapot" } ] })"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<MeshRenderer>()->Shape(), PrimitiveShape::Box);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "unknown shape \"Teapot\""));
}

TEST_F(RendererTest, LinePointsInLocalOrWorldSpace) {
    GameObject* go = GameObject::Create("Band");
    go->transform()->SetPosition(Vec3(0, 0, 5));
    auto* l = go->AddComponent<LineRenderer>();
    l->SetPositionCount(4);
    for (int i = 0; i < 4; ++i)
        l->SetPosition(i, Vec3(static_cast<float>(i), 1, 0));
    l->SetWidth(0.5f);
    ExpectNear(l->GetPosition(3), Vec3(3, 1, 0));
    // Half the width, 0.25, is added on every side: x runs from 0 - 0.25 to 3 + 0.25, y from 0.75
    // to 1.25. The object's z of 5 plays no part, because points are in world space until told
    // otherwise.
    Bounds b = l->Bounds();
    ExpectNear(b.Min(), Vec3(-0.25f, 0.75f, -0.25f));
    ExpectNear(b.Max(), Vec3(3.25f, 1.25f, 0.25f));
    // The stored points do not change; they are now read relative to the object, so z goes from 0
    // to 5.
    l->SetUseWorldSpace(false);
    ExpectNear(l->WorldPositions()[3], Vec3(3, 1, 5));
    ExpectNear(l->Bounds().center, Vec3(1.5f, 1, 5));
    // Shrinking keeps the first points; growing adds points at the origin.
    l->SetPositionCount(2);
    l->SetPositionCount(3);
    ExpectNear(l->GetPosition(1), Vec3(1, 1, 0));
    // This point was (2, 1, 0) before the shrink, so the zero shows that dropped values do not
    // come back.
    ExpectNear(l->GetPosition(2), Vec3(0));
}

TEST_F(RendererTest, LineIndexOutsideThePointsIsLoggedAndIgnored) {
    auto* l = GameObject::Create("Line")->AddComponent<LineRenderer>();
    l->SetPositionCount(2);
    EXPECT_LOGGED(LogLevel::Error, "SetPosition index 2 outside", l->SetPosition(2, Vec3(9)));
    EXPECT_LOGGED(LogLevel::Error, "SetPosition index -1 outside", l->SetPosition(-1, Vec3(9)));
    EXPECT_EQ(log->Count(LogLevel::Error, "SetPosition index"), 2);
    EXPECT_EQ(l->PositionCount(), 2);
    // A bad read is logged like a bad write, and yields the zero vector.
    EXPECT_LOGGED(LogLevel::Error, "GetPosition index 5", ExpectNear(l->GetPosition(5), Vec3(0)));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "GetPosition index 5"));
}

TEST_F(RendererTest, ParticleBurstPlaysOnEnableAndRunsOnTheFrameClock) {
    GameObject* go = GameObject::Create("Fx");
    // Inactive first, so that the settings below are in place when the burst starts; on an active
    // object it would start as soon as it was added, with the defaults.
    go->SetActive(false);
    go->transform()->SetPosition(Vec3(0, 5, 0));
    auto* p = go->AddComponent<ParticleBurst>();
    p->SetCount(12);
    p->SetLifetime(0.5f);
    p->SetGravity(10);
    p->SetSpeed(2);
    EXPECT_FALSE(p->IsPlaying());
    go->SetActive(true);  // enabling plays
    ASSERT_TRUE(p->IsPlaying());
    ASSERT_EQ(p->Particles().size(), 12u);
    for (const auto& q : p->Particles()) {
        ExpectNear(q.position, Vec3(0, 5, 0));
        EXPECT_LE(glm::length(q.velocity), 2.0f + 1e-4f);
        EXPECT_LE(q.lifetime, 0.5f + 1e-6f);
    }
    eng->RunFrames(6);  // 0.1 s: they fell and shrank
    float meanY = 0;
    for (const auto& q : p->Particles()) {
        meanY += q.position.y / static_cast<float>(p->Particles().size());
        EXPECT_LT(q.CurrentSize(), q.size);
    }
    // The mean is checked because a single particle may still be above its start: sent straight up
    // at 2, it gains 0.2 in 0.1 s while gravity takes back only about 0.05.
    EXPECT_LT(meanY, 5.0f);
    // Time scale 0 freezes the burst; it ends within its lifetime of scaled time.
    Time::SetTimeScale(0);
    const auto frozen = p->Particles()[0].position;
    // A second of real time is twice the longest lifetime, so a burst that ignored the time scale
    // would be over by now.
    eng->RunFrames(60);
    ExpectNear(p->Particles()[0].position, frozen);
    Time::SetTimeScale(1);
    // With the 0.1 s before the freeze this makes 0.6 s of scaled time, past the longest lifetime
    // of 0.5 s.
    eng->RunFrames(30);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(RendererTest, ParticleBurstsRepeatExactlyInAReplay) {
    // Each run builds its own engine. The positions are copied out because that engine ends with
    // the lambda.
    auto run = [] {
        Engine e;
        auto* p = GameObject::Create("Fx")->AddComponent<ParticleBurst>();
        e.RunFrames(10);
        std::vector<Vec3> out;
        for (const auto& q : p->Particles())
            out.push_back(q.position);
        return out;
    };
    // The fixture's engine goes first, so the one inside each run is the only one alive.
    eng.reset();
    const auto a = run();
    const auto b = run();
    // Two bursts that never started would otherwise pass as equal.
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ExpectNear(a[i], b[i], 0);
}

}  // namespace
