// The desktop window's events as the engine sees them: mouse and one finger become the one
// pointer in drawable pixels from the bottom left; touch copies of the mouse, other buttons and
// second fingers are ignored; focus and closing reach the engine. Runs off screen.
#if SLINGSLICE_HAS_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SdlPointerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        WindowOptions o;
        o.msaa = 0;
        platform = SdlPlatform::Create(o, &error);
        if (!platform) GTEST_SKIP() << "no off-screen window here: " << error;
        eng->AddSystem(std::make_unique<InputSystem>());
        platform->PollEvents(*eng);  // whatever the window said about itself
        int w = 0, h = 0;
        platform->DrawableSize(w, h);
        height = static_cast<float>(h);
        width = static_cast<float>(w);
    }
    void TearDown() override {
        eng.reset();
        platform.reset();
        unsetenv("SDL_VIDEODRIVER");
        EngineTest::TearDown();
    }
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        SDL_PushEvent(&e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void Step() {
        platform->PollEvents(*eng);
        Input::Dispatch();
    }
    std::unique_ptr<SdlPlatform> platform;
    float width = 0, height = 0;
};

TEST_F(SdlPointerTest, MouseBecomesThePointerFromTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Step();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vec2(10.5f, height - 20.5f));
    Mouse(SDL_MOUSEMOTION, 100, 200);
    Step();
    EXPECT_EQ(Input::PointerPosition(), Vec2(100.5f, height - 200.5f));
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT);  // other buttons do nothing
    Mouse(SDL_MOUSEBUTTONUP, 100, 200);
    Step();
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::Pointer().releasedThisFrame);
    // SDL's mouse copies of touches are not a second source of presses.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Step();
    EXPECT_FALSE(Input::PointerDown());
}

TEST_F(SdlPointerTest, TheFirstFingerIsThePointerUntilItLifts) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    Step();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vec2(0.5f * width, 0.75f * height));
    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);  // the mouse waits while a finger holds the pointer
    Step();
    EXPECT_EQ(Input::PointerPosition(), Vec2(0.25f * width, 0.5f * height));
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    Step();
    EXPECT_TRUE(Input::PointerDown());
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    Step();
    EXPECT_FALSE(Input::PointerDown());
}

TEST_F(SdlPointerTest, FocusAndClosingReachTheEngine) {
    std::vector<bool> paused;
    eng->pauseListeners.push_back([&](bool p) { paused.push_back(p); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    Step();
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
    EXPECT_FALSE(eng->QuitRequested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    Step();
    EXPECT_TRUE(eng->QuitRequested());
    // The engine's screen is the window's drawable.
    EXPECT_EQ(eng->ScreenWidth(), static_cast<int>(width));
    EXPECT_EQ(eng->ScreenHeight(), static_cast<int>(height));
}

}  // namespace
#endif
