// What the renderer hands to the drawing backend: order (opaque first, grouped by mesh, then
// transparent by sorting order and distance), switches, culling, lines, particles; and the demo
// scene that the desktop smoke test draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/assets/SceneLoader.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiLayer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RenderSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
    }
    MeshRenderer* Mesh(const char* name, PrimitiveShape shape, const Vec3& pos, const Color& c,
                       int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>(shape, c);
        r->SetSortingOrder(order);
        return r;
    }
    Camera* camera = nullptr;
};

TEST_F(RenderSystemTest, OpaqueFirstGroupedByMeshThenTransparentByOrderAndDistance) {
    Mesh("a", PrimitiveShape::Box, {0, 0, 5}, Color(1, 0, 0));
    Mesh("b", PrimitiveShape::Sphere, {1, 0, 5}, Color(0, 1, 0));
    Mesh("c", PrimitiveShape::Box, {2, 0, 5}, Color(0, 0, 1));
    Mesh("near", PrimitiveShape::Box, {0, 0, 3}, Color(1, 1, 1, 0.5f), 0);
    Mesh("far", PrimitiveShape::Box, {0, 0, 9}, Color(1, 1, 1, 0.5f), 0);
    Mesh("top", PrimitiveShape::Box, {0, 0, 12}, Color(1, 1, 1, 0.5f), 2);
    Mesh("mid", PrimitiveShape::Box, {0, 0, 2}, Color(1, 1, 1, 0.5f), 1);

    const RenderFrame f = RenderSystem::BuildFrame();
    ASSERT_TRUE(f.hasCamera);
    ASSERT_EQ(f.opaque.size(), 3u);
    // Equal meshes next to each other, so they draw in one batch.
    EXPECT_EQ(f.opaque[0].mesh == f.opaque[1].mesh || f.opaque[1].mesh == f.opaque[2].mesh, true);
    EXPECT_NE(f.opaque[0].mesh == f.opaque[1].mesh, f.opaque[1].mesh == f.opaque[2].mesh);
    ASSERT_EQ(f.transparent.size(), 4u);
    std::vector<float> z;
    for (const DrawItem& d : f.transparent)
        z.push_back(d.model[3][2]);
    EXPECT_EQ(z, (std::vector<float>{9, 3, 2, 12}));  // order 0 far-then-near, then order 1, then 2
}

TEST_F(RenderSystemTest, DisabledInactiveAndOffScreenRenderersAreLeftOut) {
    auto* shown = Mesh("shown", PrimitiveShape::Box, {0, 0, 5}, Color(1, 0, 0));
    auto* off = Mesh("off", PrimitiveShape::Box, {0, 0, 5}, Color(1, 0, 0));
    auto* hidden = Mesh("hidden", PrimitiveShape::Box, {0, 0, 5}, Color(1, 0, 0));
    Mesh("behind", PrimitiveShape::Box, {0, 0, -5}, Color(1, 0, 0));
    Mesh("beyond far plane", PrimitiveShape::Box, {0, 0, 5000}, Color(1, 0, 0));
    Mesh("off to the side", PrimitiveShape::Box, {40, 0, 5}, Color(1, 0, 0));
    off->SetEnabled(false);
    hidden->gameObject()->SetActive(false);
    RenderFrame f = RenderSystem::BuildFrame();
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].model[3], shown->transform()->LocalToWorld()[3]);
    off->SetEnabled(true);
    EXPECT_EQ(RenderSystem::BuildFrame().opaque.size(), 2u);
    Destroy(shown->gameObject());  // gone at once, although freed at the frame's end
    EXPECT_EQ(RenderSystem::BuildFrame().opaque.size(), 1u);
}

// A round built-in shape is drawn with fewer triangles the fewer pixels it spans; a box, and a
// mesh built at run time, stay as they are.
TEST_F(RenderSystemTest, RoundShapesGetCoarserWithDistance) {
    struct Case {
        PrimitiveShape shape;
        float z;
        int detail;
    };
    // The default screen is 540 x 960 pixels under a 60 degree field of view: a unit sphere at
    // 3 units spans some 280 pixels, at 20 some 40, at 100 some 8.3, at 300 under 3.
    const Case cases[] = {{PrimitiveShape::Sphere, 3, 0},     {PrimitiveShape::Sphere, 20, 1},
                          {PrimitiveShape::Sphere, 100, 2},   {PrimitiveShape::Sphere, 300, 3},
                          {PrimitiveShape::Cylinder, 300, 3}, {PrimitiveShape::Capsule, 20, 1},
                          {PrimitiveShape::Box, 300, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << PrimitiveShapeName(c.shape) << " at " << c.z);
        MeshRenderer* r = Mesh("round", c.shape, {0, 0, c.z}, Color(1, 1, 1));
        const RenderFrame f = RenderSystem::BuildFrame();
        ASSERT_EQ(f.opaque.size(), 1u);
        EXPECT_EQ(f.opaque[0].mesh, engine::Mesh::Primitive(c.shape, c.detail).get());
        Destroy(r->gameObject());
        eng->RunFrame();
    }
    MeshRenderer* custom = Mesh("custom", PrimitiveShape::Sphere, {0, 0, 300}, Color(1, 1, 1));
    const auto own = custom->EditableMesh();
    const RenderFrame f = RenderSystem::BuildFrame();
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].mesh, own.get());
    EXPECT_EQ(own->Triangles().size(), engine::Mesh::Primitive(PrimitiveShape::Sphere)->Triangles().size());
}

TEST_F(RenderSystemTest, WithoutACameraNothingButTheUiIsDrawn) {
    Mesh("a", PrimitiveShape::Box, {0, 0, 5}, Color(1, 0, 0));
    camera->SetEnabled(false);
    const RenderFrame f = RenderSystem::BuildFrame();
    EXPECT_FALSE(f.hasCamera);
    EXPECT_EQ(f.ItemCount(), 0u);
}

TEST_F(RenderSystemTest, LinesBecomeCameraFacingRibbons) {
    GameObject* go = GameObject::Create("Line");
    auto* l = go->AddComponent<LineRenderer>();
    l->SetPositions({{-1, 0, 5}, {0, 0, 5}, {0, 0, 5}, {1, 1, 5}});  // a repeated point is skipped
    l->SetStartWidth(0.2f);
    l->SetEndWidth(0.4f);
    l->SetStartColor(Color(1, 0, 0, 1));
    l->SetEndColor(Color(0, 0, 1, 1));
    std::vector<LineVertex> v;
    const int n = RenderSystem::AppendLineRibbon(*l, camera->transform()->Position(), v);
    ASSERT_EQ(n, 12);  // two segments, two triangles each
    // The first edge is upright (the line runs along x, the eye looks along z), 0.2 wide.
    EXPECT_NEAR(glm::length(v[0].position - v[1].position), 0.2f, 1e-4f);
    EXPECT_NEAR(std::fabs(v[0].position.y - v[1].position.y), 0.2f, 1e-4f);
    // The ribbon lies across the view: every vertex stays at the line's depth.
    for (const LineVertex& p : v)
        EXPECT_NEAR(p.position.z, 5, 1e-4f);
    EXPECT_EQ(v[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(v.back().color, Color(0, 0, 1, 1));

    const RenderFrame f = RenderSystem::BuildFrame();
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].kind, DrawItem::Kind::Line);
    EXPECT_EQ(f.opaque[0].vertexCount, 12);
    l->SetEndColor(Color(0, 0, 1, 0.5f));  // any alpha makes the line transparent
    const RenderFrame g = RenderSystem::BuildFrame();
    EXPECT_TRUE(g.opaque.empty());
    EXPECT_EQ(g.transparent.size(), 1u);
}

TEST_F(RenderSystemTest, ParticlesDrawAsSmallCubesWhilePlaying) {
    GameObject* go = GameObject::Create("Fx");
    go->transform()->SetPosition(Vec3(0, 0, 6));
    auto* p = go->AddComponent<ParticleBurst>();
    p->SetCount(7);
    p->Play();
    EXPECT_EQ(RenderSystem::BuildFrame().opaque.size(), 7u);
    p->Stop();
    EXPECT_TRUE(RenderSystem::BuildFrame().opaque.empty());
}

TEST_F(RenderSystemTest, LightComesFromTheFirstEffectiveDirectionalLight) {
    GameObject* go = GameObject::Create("Sun");
    go->transform()->SetEulerAngles(Vec3(90, 0, 0));  // straight down
    auto* sun = go->AddComponent<DirectionalLight>();
    sun->SetShadowStrength(0.25f);
    const RenderFrame f = RenderSystem::BuildFrame();
    EXPECT_NEAR(f.light.direction.y, -1, 1e-5f);
    EXPECT_FLOAT_EQ(f.light.shadowStrength, 0.25f);
    sun->SetEnabled(false);
    EXPECT_NE(RenderSystem::BuildFrame().light.shadowStrength, 0.25f);
}

// A backend that records what it was asked to draw.
struct RecordingBackend : RenderBackend {
    int frames = 0;
    size_t items = 0, uiQuads = 0;
    void DrawFrame(const RenderFrame& f, const UiDrawList& ui) override {
        ++frames;
        items = f.ItemCount();
        uiQuads = ui.quads.size();
    }
    bool ReadPixels(int& w, int& h, std::vector<uint8_t>& rgba) override {
        w = 2;
        h = 1;
        rgba = {255, 0, 0, 255, 0, 0, 255, 255};
        return true;
    }
};

TEST_F(RenderSystemTest, RenderDrawsTheSceneAndTheUiListAndSavesScreenshots) {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* rec = backend.get();
    RenderSystem rs(std::move(backend));
    Mesh("a", PrimitiveShape::Box, {0, 0, 5}, Color(1, 0, 0));
    CurrentUiDrawList().Clear();
    CurrentUiDrawList().quads.push_back(UiQuad{Vec2(0), Vec2(10), Vec2(0), Vec2(1), Color::White()});
    const std::string path = ::testing::TempDir() + "render_system_shot.png";
    rs.RequestScreenshot(path);
    rs.Render();
    EXPECT_EQ(rec->frames, 1);
    EXPECT_EQ(rec->items, 1u);
    EXPECT_EQ(rec->uiQuads, 1u);
    EXPECT_EQ(CurrentUiDrawList().quads.size(), 1u);  // the renderer leaves the list to the UI
    EXPECT_TRUE(rs.ScreenshotWritten());
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto tex = Texture::Decode(bytes);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 2);
    EXPECT_EQ(tex->GetPixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(tex->GetPixel(1, 0), 0x0000ffffu);
    rs.Render();  // only the requested frame is saved
    EXPECT_EQ(rec->frames, 2);
    CurrentUiDrawList().Clear();
    std::remove(path.c_str());
}

class DemoSceneTest : public EngineTest {
protected:
    void SetUp() override {
        log = std::make_unique<LogCapture>();
        EngineConfig c;
        c.assetsDir = SLINGSLICE_ASSETS_DIR;
        eng = std::make_unique<Engine>(c);
    }
};

TEST_F(DemoSceneTest, LoadsCleanlyAndUsesEveryRenderComponent) {
    ASSERT_TRUE(SceneLoader::LoadScene("Demo"));
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log->CountLevel(LogLevel::Warning), 0);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_TRUE(Camera::Main()->gameObject()->CompareTag("MainCamera"));
    EXPECT_NE(DirectionalLight::Main(), nullptr);
    std::set<PrimitiveShape> shapes;
    bool transparent = false;
    for (MeshRenderer* r : MeshRenderer::All()) {
        shapes.insert(r->Shape());
        transparent |= r->material().IsTransparent();
    }
    for (PrimitiveShape s : {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Cylinder,
                             PrimitiveShape::Capsule, PrimitiveShape::Plane})
        EXPECT_TRUE(shapes.count(s)) << PrimitiveShapeName(s);
    EXPECT_TRUE(transparent);
    EXPECT_FALSE(LineRenderer::All().empty());
    ASSERT_FALSE(ParticleBurst::All().empty());
    eng->RunFrames(30);  // the smoke test's picture: the burst is still in the air then
    EXPECT_TRUE(ParticleBurst::All()[0]->IsPlaying());
    const RenderFrame f = RenderSystem::BuildFrame();
    EXPECT_GE(f.opaque.size(), 8u);
    EXPECT_EQ(f.transparent.size(), 1u);
}

}  // namespace
