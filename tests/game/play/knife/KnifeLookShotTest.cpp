// Each shop item's knife drawn in the slingshot (the scene "Level1View", the knife template with
// the item's look, at the player's knife point) in an off-screen GL window: a point of the blade
// shows the blade's own colour (hue and saturation) where the camera puts it, so the look really
// is on screen and is the item's. The pictures are saved as knife<id>.png in
// the test's data folder (SLINGSLICE_SHOT_DIR keeps a copy there).
#if SLINGSLICE_HAS_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/Texture.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "play/knife/KnifeLook.h"
#include "support/GameFixture.h"
#include "support/Hsv.h"

using engine::Vec3;

namespace {

class KnifeLookShotTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        engine::WindowOptions o;
        platform = engine::SdlPlatform::Create(o, &error);
        if (!platform) GTEST_SKIP() << "no off-screen GL window here: " << error;
        auto backend = platform->CreateRenderBackend(&error);
        ASSERT_NE(backend, nullptr) << error;
        platform->DrawableSize(w, h);
        eng->SetScreenSize(w, h);
        renderer = eng->AddSystem(std::make_unique<engine::RenderSystem>(std::move(backend)));
    }
    void TearDown() override {
        eng.reset();
        platform.reset();
        unsetenv("SDL_VIDEODRIVER");
        GameTest::TearDown();
    }

    Hsv AtWorld(const Vec3& p) const {
        const Vec3 s = engine::Camera::Main()->WorldToScreenPoint(p);
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << "off screen";
        const size_t i = (static_cast<size_t>(h - 1 - std::clamp(y, 0, h - 1)) * static_cast<size_t>(w) +
                          static_cast<size_t>(std::clamp(x, 0, w - 1))) *
                         4;
        return ToHsv(pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f);
    }

    void Save(const std::string& name) {
        const std::vector<uint8_t> png = engine::Texture(w, h, pixels).EncodePng();
        std::ofstream(dir.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (const char* keep = std::getenv("SLINGSLICE_SHOT_DIR"))
            std::ofstream(std::string(keep) + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    std::unique_ptr<engine::SdlPlatform> platform;
    engine::RenderSystem* renderer = nullptr;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};

TEST_F(KnifeLookShotTest, EachKnifeShowsItsBladeColourInTheSlingshot) {
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Level1View"));
    engine::GameObject* point = scene().FindByName("CreateKnifePos");
    ASSERT_NE(point, nullptr);
    auto knifeTemplate = engine::Resources::LoadTemplate("Prefab/Knife");
    ASSERT_NE(knifeTemplate, nullptr);
    // A point on each blade (the knife's own x and z, before the look's scale), clear of the
    // highlight strips, the holes and the rims; and the part that covers it.
    const struct {
        int item;
        float x, z;
        const char* part;
    } cases[] = {
        {0, -0.04f, 0.22f, "Blade"}, {1, 0.03f, 0.22f, "Blade"},  {2, -0.05f, 0.22f, "Blade"},
        {3, -0.04f, 0.22f, "Blade"}, {4, -0.03f, 0.22f, "Blade"}, {5, 0.05f, 0.22f, "Blade"},
        {6, -0.03f, 0.35f, "Star"},  {7, -0.04f, 0.3f, "Blade"},
    };
    engine::GameObject* knife = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        if (knife) engine::Destroy(knife);
        knife = engine::Instantiate(*knifeTemplate, point->transform()->Position(), engine::Quat(1, 0, 0, 0));
        ASSERT_EQ(KnifeLook::Apply(knife, c.item), c.item);
        eng->RunFrames(2);
        renderer->Render();
        int rw = 0, rh = 0;
        ASSERT_TRUE(renderer->backend()->ReadPixels(rw, rh, pixels));
        Save("knife" + std::to_string(c.item) + ".png");

        engine::Transform* look = knife->transform()->Find("knife/Item" + std::to_string(c.item));
        ASSERT_NE(look, nullptr);
        engine::Transform* part = look->Find(c.part);
        ASSERT_NE(part, nullptr);
        const engine::Color col = part->gameObject()->GetComponent<engine::MeshRenderer>()->GetColor();
        const Hsv want = ToHsv(col.r, col.g, col.b);
        const Vec3 at = look->LocalToWorld() * engine::Vec4(c.x, 0.02f, c.z, 1);
        const Hsv got = AtWorld(at);
        // The light changes brightness, not colour: steel's faint blue is kept as well as gold's hue.
        EXPECT_GT(got.v, 0.35f) << "lit, not in shadow or a rim";
        EXPECT_LT(HueGap(got.h, want.h), 15.0f) << "hue " << got.h << ", the part's " << want.h;
        EXPECT_NEAR(got.s, want.s, 0.1f) << "saturation";
    }
}

}  // namespace
#endif
