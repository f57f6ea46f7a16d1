// Level 1 drawn from the player's camera at the start point (the scene "Level1View") in an
// off-screen GL window, as a screenshot on a virtual display shows it: the runway, its side walls
// and the fruit are on screen in their own colours where the camera puts them. The picture is
// saved as level1_view.png in the test's data folder (SLINGSLICE_SHOT_DIR keeps a copy there).
#if SLINGSLICE_HAS_DESKTOP
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/assets/SceneLoader.h"
#include "engine/assets/Texture.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "support/GameFixture.h"

using engine::Vec3;

namespace {
struct Rgb {
    int r, g, b;
};

class LevelViewShotTest : public GameTest {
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
    Rgb AtWorld(const Vec3& p) const {
        const Vec3 s = engine::Camera::Main()->WorldToScreenPoint(p);
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << "off screen";
        const size_t i =
            (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    std::unique_ptr<engine::SdlPlatform> platform;
    engine::RenderSystem* renderer = nullptr;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};

TEST_F(LevelViewShotTest, RunwayWallsAndFruitAreOnScreen) {
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Level1View"));
    eng->RunFrames(3);
    renderer->Render();
    int rw = 0, rh = 0;
    ASSERT_TRUE(renderer->backend()->ReadPixels(rw, rh, pixels));
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    engine::Texture shot(w, h, pixels);
    const std::vector<uint8_t> png = shot.EncodePng();
    std::ofstream(dir.File("level1_view.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (const char* keep = std::getenv("SLINGSLICE_SHOT_DIR"))
        std::ofstream(std::string(keep) + "/level1_view.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    // The runway: sand, light and warm.
    const Rgb sand = AtWorld(Vec3(1.2f, -0.2f, 3.0f));
    EXPECT_GT(sand.r, 150);
    EXPECT_GT(sand.r, sand.b + 40);
    // Its side walls: grey stone.
    for (float x : {-2.05f, 2.05f}) {
        const Rgb wall = AtWorld(Vec3(x, 0.3f, 6.0f));
        EXPECT_LT(std::abs(wall.r - wall.b), 40) << x;
        EXPECT_LT(std::abs(wall.r - wall.g), 40) << x;
        EXPECT_LT(wall.r, sand.r) << x;
    }
    // The first oranges (orange), the watermelons (green), the bananas (yellow).
    const Rgb orange = AtWorld(Vec3(0.0f, 0.0f, 5.0f));
    EXPECT_GT(orange.r, 150);
    EXPECT_GT(orange.r, orange.g + 40);
    EXPECT_LT(orange.b, 80);
    const Rgb melon = AtWorld(Vec3(0.0f, 0.1f, 10.5f));
    EXPECT_GT(melon.g, melon.r);
    EXPECT_GT(melon.g, melon.b);
    const Rgb banana = AtWorld(Vec3(1.1f, -0.1f, 7.5f));
    EXPECT_GT(banana.r, 150);
    EXPECT_GT(banana.g, 120);
    EXPECT_LT(banana.b, banana.g - 60);
    // The sky above the far end, just under the top edge of the picture.
    const Rgb sky = AtWorld(Vec3(0.0f, 11.0f, 200.0f));
    EXPECT_GT(sky.b, sky.r);
}
}  // namespace
#endif
