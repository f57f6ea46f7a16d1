// The OpenGL backend drawing into an off-screen window, read back: things appear where the camera
// conversions say, in their colours, with the right faces, transparency order, lines, shadows
// and UI quads. Runs on desktop GL and on GL ES 3 contexts.
#if SLINGSLICE_HAS_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiLayer.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderer.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

class GlRendererTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SLINGSLICE_GL", GetParam(), 1);
        std::string error;
        WindowOptions o;
        o.msaa = 0;
        platform = SdlPlatform::Create(o, &error);
        if (!platform) GTEST_SKIP() << "no off-screen GL window here: " << error;
        auto backend = platform->CreateRenderBackend(&error);
        ASSERT_NE(backend, nullptr) << error;
        platform->DrawableSize(w, h);
        eng->SetScreenSize(w, h);
        renderer = eng->AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vec3(0, 0, -6));
        camera = cam->AddComponent<Camera>();
        camera->SetBackgroundColor(Color(0, 0, 0, 1));
        CurrentUiDrawList().Clear();
    }
    void TearDown() override {
        eng.reset();
        platform.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SLINGSLICE_GL");
        EngineTest::TearDown();
    }
    void Draw() {
        renderer->Render();
        ASSERT_TRUE(renderer->backend()->ReadPixels(w, h, pixels));
        ASSERT_EQ(static_cast<size_t>(w * h * 4), pixels.size());
    }
    // Pixel at screen (x, y), origin bottom left.
    Rgb At(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // The sky is a grey gradient over a black background: no colour of its own.
    bool IsSky(const Rgb& c) const {
        return std::abs(c.r - c.g) <= 2 && std::abs(c.g - c.b) <= 2 && c.r < 100;
    }
    Rgb AtWorld(const Vec3& p) const {
        const Vec3 s = camera->WorldToScreenPoint(p);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // An orange box on a pale ground under a shadow-casting sun.
    void BoxOnLitGround() {
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition(Vec3(0, -1, 0));
        ground->AddComponent<MeshRenderer>(PrimitiveShape::Plane, Color(0.8f, 0.9f, 1));
        Box({0, 0.5f, 0}, Color(1, 0.4f, 0.2f));
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles(Vec3(60, 20, 0));
        sun->AddComponent<DirectionalLight>()->SetShadowStrength(1.0f);
    }
    // A picture every program draws in: the lit, shadowed box, a line and a UI quad.
    void EveryProgramsPicture() {
        BoxOnLitGround();
        auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
        line->SetPositions({{-2, -0.5f, -2}, {2, -0.5f, -2}});
        line->SetWidth(0.2f);
        camera->transform()->SetPosition(Vec3(0, 4, -6));
        camera->transform()->LookAt(Vec3(0, -1, 0));
        CurrentUiDrawList().quads = {
            UiQuad{Vec2(10, 10), Vec2(60, 60), Vec2(0, 0), Vec2(1, 1), Color(0, 1, 0, 1)}};
    }
    MeshRenderer* Box(const Vec3& pos, const Color& c, PrimitiveShape shape = PrimitiveShape::Box) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->SetPosition(pos);
        return go->AddComponent<MeshRenderer>(shape, c);
    }
    std::unique_ptr<SdlPlatform> platform;
    RenderSystem* renderer = nullptr;
    Camera* camera = nullptr;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};

TEST_P(GlRendererTest, ShapesShowWhereTheCameraPutsThemInTheirColours) {
    Box({-1.5f, 1, 0}, Color(1, 0, 0))->material().unlit = true;
    auto* lit = Box({1.5f, 1, 0}, Color(0, 1, 0));
    auto* quad = Box({0, -1.5f, 0}, Color(0.2f, 0.6f, 1.0f), PrimitiveShape::Quad);
    quad->material().unlit = true;
    GameObject* sun = GameObject::Create("Sun");  // shines along the view: lit faces are bright
    sun->AddComponent<DirectionalLight>()->SetShadows(false);
    Draw();
    const Rgb red = AtWorld({-1.5f, 1, -0.5f});
    EXPECT_EQ(red.r, 255);  // unlit: the plain colour, and +x is on the right of the screen
    EXPECT_EQ(red.g, 0);
    const Rgb green = AtWorld({1.5f, 1, -0.5f});
    EXPECT_GT(green.g, 200);
    EXPECT_LT(green.r, 30);
    const Rgb blue = AtWorld({0, -1.5f, 0});
    EXPECT_NEAR(blue.r, 51, 2);
    EXPECT_NEAR(blue.g, 153, 2);
    EXPECT_NEAR(blue.b, 255, 2);
    EXPECT_TRUE(IsSky(At(5, 5)));
    // Seen from behind, a quad shows nothing: back faces are culled.
    quad->transform()->SetEulerAngles(Vec3(0, 180, 0));
    lit->SetEnabled(false);
    Draw();
    EXPECT_TRUE(IsSky(AtWorld({0, -1.5f, 0})));
    EXPECT_TRUE(IsSky(AtWorld({1.5f, 1, -0.5f})));
}

TEST_P(GlRendererTest, ASolidColourCameraLeavesItsBackgroundWithoutTheSkyGradient) {
    camera->SetBackgroundColor(Color(0.2f, 0.4f, 0.6f, 1));
    Draw();
    const Rgb top = At(5, h - 5), bottom = At(5, 5);
    EXPECT_GT(bottom.r, top.r + 20) << "the sky lightens toward the horizon";
    camera->SetClearFlags(Camera::ClearFlags::SolidColor);
    Draw();
    for (const Rgb& c : {At(5, h - 5), At(5, 5), At(w / 2, h / 2)}) {
        EXPECT_NEAR(c.r, 51, 1);
        EXPECT_NEAR(c.g, 102, 1);
        EXPECT_NEAR(c.b, 153, 1);
    }
}

TEST_P(GlRendererTest, TransparentItemsBlendInSortingOrder) {
    Box({0, 0, 2}, Color(0, 1, 0))->material().unlit = true;
    // Two panels in front: the nearer one has the lower order, so the farther one draws on top.
    auto* nearPanel = Box({0, 0, -1}, Color(1, 0, 0, 0.8f), PrimitiveShape::Quad);
    auto* farPanel = Box({0, 0, 0}, Color(0, 0, 1, 0.8f), PrimitiveShape::Quad);
    nearPanel->material().unlit = farPanel->material().unlit = true;
    nearPanel->SetSortingOrder(0);
    farPanel->SetSortingOrder(1);
    Draw();
    Rgb c = At(w / 2, h / 2);
    EXPECT_GT(c.b, c.r);  // blue drawn last
    EXPECT_GT(c.r, 20);   // over red
    EXPECT_GT(c.g, 0);    // over green
    farPanel->SetSortingOrder(-1);
    Draw();
    c = At(w / 2, h / 2);
    EXPECT_GT(c.r, c.b);
}

TEST_P(GlRendererTest, LinesAndShadowsDraw) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(Vec3(0, -1, 0));
    ground->AddComponent<MeshRenderer>(PrimitiveShape::Plane, Color(1, 1, 1));
    Box({0, 0.5f, 0}, Color(1, 1, 1));
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vec3(90, 0, 0));  // straight down: the shadow falls below the box
    sun->AddComponent<DirectionalLight>()->SetShadowStrength(1.0f);
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-2, -0.5f, -2}, {2, -0.5f, -2}});
    line->SetWidth(0.2f);
    line->SetLineColor(Color(1, 0, 1, 1));
    camera->transform()->SetPosition(Vec3(0, 4, -6));
    camera->transform()->LookAt(Vec3(0, -1, 0));
    Draw();
    const Rgb under = AtWorld({0, -1, -0.45f});
    const Rgb open = AtWorld({2.5f, -1, 1});
    EXPECT_LT(under.r + 40, open.r) << "the ground under the box is in shadow";
    const Rgb l = AtWorld({1, -0.5f, -2});
    EXPECT_GT(l.r, 200);
    EXPECT_GT(l.b, 200);
    EXPECT_LT(l.g, 60);
}

TEST_P(GlRendererTest, ShadowsFollowACasterThatMoves) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(Vec3(0, -1, 0));
    ground->AddComponent<MeshRenderer>(PrimitiveShape::Plane, Color(1, 1, 1));
    MeshRenderer* box = Box({-1.5f, 0.5f, 0}, Color(1, 1, 1));
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vec3(90, 0, 0));
    sun->AddComponent<DirectionalLight>()->SetShadowStrength(1.0f);
    camera->transform()->SetPosition(Vec3(0, 6, -6));
    camera->transform()->LookAt(Vec3(0, -1, 0));
    const Vec3 left(-1.5f, -1, -0.45f), right(1.5f, -1, -0.45f);
    Draw();
    const Rgb litRight = AtWorld(right);
    EXPECT_LT(AtWorld(left).r + 40, litRight.r);
    Draw();  // nothing moved: the same picture
    EXPECT_LT(AtWorld(left).r + 40, litRight.r);
    box->transform()->SetPosition(Vec3(1.5f, 0.5f, 0));
    Draw();
    EXPECT_LT(AtWorld(right).r + 40, AtWorld(left).r) << "the shadow moved with the box";
    EXPECT_EQ(AtWorld(left).r, litRight.r);
}

// A caster that moves while the light's view stays (the knife being aimed) has only the texels it
// covered and covers drawn again: the picture is the very one a whole new map gives.
TEST_P(GlRendererTest, AMovedCasterRedrawsOnlyItsPartOfTheShadowMap) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(Vec3(0, -1, 0));
    ground->AddComponent<MeshRenderer>(PrimitiveShape::Plane, Color(0.9f, 0.85f, 0.7f));
    for (int i = 0; i < 5; ++i)
        Box({-2.0f + static_cast<float>(i), -0.5f, 1.5f}, Color(0.2f, 0.6f, 0.3f), PrimitiveShape::Sphere);
    MeshRenderer* mover = Box({0, 0, -1}, Color(0.8f, 0.8f, 0.9f));
    mover->transform()->SetLocalScale(Vec3(0.4f));
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vec3(60, 20, 0));
    sun->AddComponent<DirectionalLight>()->SetShadowStrength(1.0f);
    camera->transform()->SetPosition(Vec3(0, 5, -6));
    camera->transform()->LookAt(Vec3(0, -1, 0));
    auto* gl = dynamic_cast<GlRenderer*>(renderer->backend());
    ASSERT_NE(gl, nullptr);
    Draw();
    const int64_t whole = int64_t(gl->ShadowMapSize()) * gl->ShadowMapSize();
    ASSERT_GT(whole, 0);
    EXPECT_EQ(renderer->LastDrawCounts().shadowTexels, whole) << "the first map is drawn whole";

    struct Move {
        const char* what;
        Vec3 to;
        bool part;
    };
    for (const Move& m :
         {Move{"a nudge", {0.15f, 0, -0.9f}, true}, Move{"a step aside", {1.2f, 0.3f, -1.4f}, true},
          Move{"nothing", {1.2f, 0.3f, -1.4f}, true}}) {
        SCOPED_TRACE(m.what);
        mover->transform()->SetPosition(m.to);
        Draw();
        const int64_t redrawn = renderer->LastDrawCounts().shadowTexels;
        if (std::string(m.what) == "nothing") {
            EXPECT_EQ(redrawn, 0) << "the map is kept";
        } else {
            EXPECT_GT(redrawn, 0);
            EXPECT_LT(redrawn, whole / 8) << "a small caster moved: a small part of the map";
        }
        const std::vector<uint8_t> part = pixels;
        std::string error;
        ASSERT_TRUE(gl->RecreateAfterContextLoss(&error)) << error;  // a new map, drawn whole
        Draw();
        EXPECT_EQ(renderer->LastDrawCounts().shadowTexels, whole);
        EXPECT_TRUE(pixels == part) << "the part drawn again differs from a whole new map";
    }
    // Where the sun's ray through the mover meets the ground: in its shadow.
    const Vec3 d = sun->transform()->Forward(), at = mover->transform()->Position();
    const Vec3 shade = at + d * ((-1.0f - at.y) / d.y);
    EXPECT_LT(AtWorld(shade).r + 30, AtWorld({-2.5f, -1, -2.5f}).r) << "the mover's shadow shows";
}

TEST_P(GlRendererTest, UiQuadsDrawAboveTheSceneTheRightWayUp) {
    Box({0, 0, 0}, Color(1, 0, 0))->material().unlit = true;
    // A texture whose top row is green and the rest blue.
    std::vector<uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            px.insert(px.end(), {0, static_cast<uint8_t>(y == 0 ? 255 : 0),
                                 static_cast<uint8_t>(y == 0 ? 0 : 255), 255});
    Texture tex(4, 4, px);
    std::vector<uint8_t> mask(8 * 8 * 4, 255);
    for (size_t i = 3; i < mask.size(); i += 4)
        mask[i] = 0;  // coverage 0: nothing shows
    Texture empty(8, 8, mask);
    UiQuad textured{Vec2(0, 0), Vec2(100, 100), Vec2(0, 0), Vec2(1, 1), Color::White()};
    textured.texture = &tex;
    UiQuad plain{Vec2(w / 2.0f - 10, h / 2.0f - 10), Vec2(w / 2.0f + 10, h / 2.0f + 10), Vec2(0), Vec2(1),
                 Color(1, 1, 0, 1)};
    UiQuad masked{Vec2(200, 0), Vec2(300, 100), Vec2(0), Vec2(1), Color::White()};
    masked.texture = &empty;
    masked.alphaMask = true;
    CurrentUiDrawList().quads = {textured, plain, masked};
    Draw();
    const Rgb top = At(50, 95), bottom = At(50, 5);
    EXPECT_GT(top.g, 200);
    EXPECT_LT(top.b, 60);
    EXPECT_GT(bottom.b, 200);
    const Rgb mid = At(w / 2, h / 2);  // the UI quad covers the red box
    EXPECT_EQ(mid.r, 255);
    EXPECT_EQ(mid.g, 255);
    EXPECT_TRUE(IsSky(At(250, 50)));  // zero coverage leaves the background
}

// What a restored WebGL context asks for: every object made again through the init path, the
// meshes, textures and shadow map uploaded again at the next frame, the same picture drawn.
TEST_P(GlRendererTest, DrawsTheSamePictureWithItsObjectsMadeAgain) {
    BoxOnLitGround();
    camera->transform()->SetPosition(Vec3(0, 4, -6));
    camera->transform()->LookAt(Vec3(0, -1, 0));
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    Texture tex(4, 4, px);
    UiQuad quad{Vec2(10, 10), Vec2(60, 60), Vec2(0, 0), Vec2(1, 1), Color(0, 1, 0, 1)};
    quad.texture = &tex;
    CurrentUiDrawList().quads = {quad};
    Draw();
    const std::vector<uint8_t> before = pixels;
    auto* gl = dynamic_cast<GlRenderer*>(renderer->backend());
    ASSERT_NE(gl, nullptr);
    std::string error;
    ASSERT_TRUE(gl->RecreateAfterContextLoss(&error)) << error;
    Draw();
    EXPECT_TRUE(pixels == before) << "the picture changed after the objects were made again";
    EXPECT_GT(AtWorld({0, 0.5f, 0}).r, 150) << "the box is drawn";
}

TEST_P(GlRendererTest, ProgramsKeptInAFolderDrawTheSamePictureNextTime) {
    EveryProgramsPicture();
    TempDir dir;
    // A renderer of its own on the window's context, its programs kept in `dir`: how many it
    // loaded from there, and what it drew.
    auto drawWithFolder = [&](std::vector<uint8_t>& out) {
        std::string error;
        auto backend = platform->CreateRenderBackend(&error, dir.Path());
        EXPECT_NE(backend, nullptr) << error;
        if (!backend) return -1;
        backend->DrawFrame(RenderSystem::BuildFrame(), CurrentUiDrawList());
        int rw = 0, rh = 0;
        EXPECT_TRUE(backend->ReadPixels(rw, rh, out));
        return static_cast<GlRenderer*>(backend.get())->ProgramsLoaded();
    };
    std::vector<uint8_t> compiled, loaded, mended;
    EXPECT_EQ(drawWithFolder(compiled), 0);
    std::string meshFile;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().rfind("mesh", 0) == 0) meshFile = e.path().string();
    if (meshFile.empty()) GTEST_SKIP() << "this context hands out no program binaries";
    EXPECT_EQ(drawWithFolder(loaded), 5);
    EXPECT_TRUE(loaded == compiled) << "a loaded program draws otherwise than the compiled one";
    {
        std::fstream f(meshFile, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(40);
        const char was = static_cast<char>(f.get());
        f.seekp(40);
        f.put(static_cast<char>(was ^ 0x5a));
    }
    int fromFolder = 0;
    EXPECT_LOGGED(LogLevel::Warning, "is damaged; its shaders are compiled again",
                  fromFolder = drawWithFolder(mended));
    EXPECT_EQ(fromFolder, 4);
    EXPECT_TRUE(mended == compiled);
    EXPECT_EQ(drawWithFolder(mended), 5) << "the damaged program was stored again";
}

TEST_P(GlRendererTest, ProgramsCheckedLaterDrawTheSamePicture) {
    EveryProgramsPicture();
    Draw();
    const std::vector<uint8_t> checkedNow = pixels;
    const bool es = std::string(GetParam()) == "es";
    auto getProc = [](const char* name) -> void* { return SDL_GL_GetProcAddress(name); };
    // The UI's programs finished by a call before the first frame, or by the first frame itself;
    // the scene's by the first frame that draws a scene, handed over before it or not.
    for (const bool finishFirst : {true, false}) {
        SCOPED_TRACE(finishFirst ? "finished before the frame" : "finished by the frame");
        std::string error;
        auto later = GlRenderer::Create(getProc, es, &error, "", GlRenderer::ProgramCheck::Later);
        ASSERT_NE(later, nullptr) << error;
        if (finishFirst) {
            EXPECT_TRUE(later->FinishPrograms(&error)) << error;
        }
        std::vector<uint8_t> out;
        int rw = 0, rh = 0;
        {
            // A loading screen's first frame: the UI over a camera with nothing in front of it yet,
            // drawn before the scene's programs are needed.
            SCOPED_TRACE("an empty scene first");
            RenderFrame empty = RenderSystem::BuildFrame();
            empty.opaque.clear();
            empty.transparent.clear();
            empty.skyGradient = false;
            later->DrawFrame(empty, CurrentUiDrawList());
            ASSERT_TRUE(later->ReadPixels(rw, rh, out));
            pixels = out;
            EXPECT_EQ(At(w / 2, h / 2).r + At(w / 2, h / 2).g + At(w / 2, h / 2).b, 0)
                << "the camera's black";
            EXPECT_GT(At(30, 30).g, 200) << "the UI quad";
            EXPECT_LT(At(30, 30).r, 30);
        }
        // Handed to the driver after the first frame, as the page does; or left to the frame.
        if (finishFirst) later->StartPrograms();
        later->DrawFrame(RenderSystem::BuildFrame(), CurrentUiDrawList());
        ASSERT_TRUE(later->ReadPixels(rw, rh, out));
        EXPECT_TRUE(out == checkedNow) << "a renderer whose programs were checked later draws otherwise";
        EXPECT_TRUE(later->FinishPrograms(&error)) << error;
    }
}

TEST_P(GlRendererTest, AProgramThatDoesNotBuildSaysWhichStepFailed) {
    // GL is asked how a build went only once it is linked; a failure still names its step.
    const std::string version = std::string(GetParam()) == "es" ? "#version 300 es\n" : "#version 330 core\n";
    const char* vs =
        "in vec3 aPos;\nout vec3 vCol;\nvoid main() { vCol = aPos; gl_Position = vec4(aPos, 1.0); }\n";
    const char* fs =
        "precision mediump float;\nin vec3 vCol;\nout vec4 oCol;\nvoid main() { oCol = vec4(vCol, 1.0); }\n";
    // Compiles, but a program needs a main in each of its shaders.
    const char* mainlessFs = "precision mediump float;\nout vec4 oCol;\nvoid other() { oCol = vec4(1.0); }\n";
    struct Case {
        const char* what;
        const char* vs;
        const char* fs;
        const char* error;  // the start of the error, empty when it builds
    };
    const Case cases[] = {
        {"both good", vs, fs, ""},
        {"vertex shader broken", "void main() { gl_Position = nope; }\n", fs, "probe vertex shader: "},
        {"fragment shader broken", vs, "void main() { oCol = 1; }\n", "probe fragment shader: "},
        {"both broken: the vertex shader is named", "void main( {\n", "void main( {\n",
         "probe vertex shader: "},
        {"a fragment shader without main", vs, mainlessFs, "probe program: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl::Program p;
        std::string error;
        const bool built = gl::BuildProgram(p, version, c.vs, c.fs, "probe", &error);
        EXPECT_EQ(built, c.error[0] == 0) << error;
        EXPECT_EQ(p.id != 0, built) << "a program that did not build is deleted";
        if (c.error[0]) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
        gl::DeleteProgram(p);
    }
}

TEST_P(GlRendererTest, ATextureBeyondTheGpuLimitIsRefusedOnceWithItsPathAndSize) {
    // Once the log said only "OpenGL error 1281". No GPU takes 65537 pixels a side.
    Texture big(65537, 1);
    big.SetPath("Atlas/Huge/Banner");
    UiQuad quad{Vec2(0, 0), Vec2(100, 100), Vec2(0, 0), Vec2(1, 1), Color::White()};
    quad.texture = &big;
    CurrentUiDrawList().quads = {quad};
    EXPECT_LOGGED(LogLevel::Error,
                  "RENDER: [Atlas/Huge/Banner] texture of 65537x1 pixels is larger than this GPU takes",
                  Draw());
    Draw();  // reported once, not every frame
    EXPECT_EQ(log->Count(LogLevel::Error, "Atlas/Huge/Banner"), 1);
    EXPECT_EQ(log->Count(LogLevel::Error, "OpenGL error"), 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest, ::testing::Values("gl", "es"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
#endif
