// A game test world that draws into a real GL window on SDL's off-screen video driver, for tests
// that look at the pictures the renderer makes: the window's render system is added to the
// test's engine (whose screen takes the window's size), a frame is drawn and read back on
// request, a pixel is looked up where the main camera sees a world point, and a picture is saved
// as a PNG. A machine without off-screen GL skips the test, saying why.
#pragma once

#if SLINGSLICE_HAS_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "support/GameFixture.h"

class OffscreenShotTest : public GameTest {
protected:
    struct Rgb {
        int r, g, b;  // 0..255
    };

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
        // The renderer's GL objects go with the engine, before the window's context.
        eng.reset();
        platform.reset();
        unsetenv("SDL_VIDEODRIVER");
        GameTest::TearDown();
    }

    /// Draws a frame and reads it back into `pixels` (a picture of the window's size).
    void Shoot() {
        renderer->Render();
        int rw = 0, rh = 0;
        ASSERT_TRUE(renderer->backend()->ReadPixels(rw, rh, pixels));
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
    }

    /// The pixel of the last picture where the main camera sees `p`; a point off the picture
    /// fails the test (and reads its nearest edge pixel).
    Rgb AtWorld(const engine::Vec3& p) const {
        const engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(p);
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << "off screen";
        // Rows are read from the top; screen y counts from the bottom.
        const size_t i = (static_cast<size_t>(h - 1 - std::clamp(y, 0, h - 1)) * static_cast<size_t>(w) +
                          static_cast<size_t>(std::clamp(x, 0, w - 1))) *
                         4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    /// Writes the last picture as `name` into the test's data folder, and into SLINGSLICE_SHOT_DIR
    /// when that is set (to keep it).
    void Save(const std::string& name) const {
        const std::vector<uint8_t> png = engine::Texture(w, h, pixels).EncodePng();
        auto write = [&](const std::string& path) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        };
        write(dir.File(name));
        if (const char* keep = std::getenv("SLINGSLICE_SHOT_DIR")) write(std::string(keep) + "/" + name);
    }

    std::unique_ptr<engine::SdlPlatform> platform;
    engine::RenderSystem* renderer = nullptr;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};
#endif
