// A session in the desktop window (off screen), recorded through the window's own events, replays
// headless to the same state: the start button pressed with the mouse (down, a jitter and up in
// one frame), the knife taken up, dragged back and let go, the mouse moved about between. The
// recording holds the frame of every event and the window's size.
#if SLINGSLICE_HAS_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/RecordingPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlPointerTap.h"
#include "engine/ui/UiSystem.h"
#include "play/level/PlayerItemView.h"
#include "play/level/PlayerMgr.h"
#include "tooling/automation/AutomationWorld.h"
#include "tooling/automation/ScriptRecorder.h"
#include "tooling/probes/ActionExecutor.h"

namespace {

// Plays one session twice and compares where it ends. In the first pass Mouse queues SDL events
// for an off-screen window, Frame runs the engine so that they are taken in, and the
// RecordingPlatform wrapped around that window hands its frames to a ScriptRecorder, which writes
// them to a text file. The second pass gives that text to a ScriptRunner in a fresh world with no
// window. The frame number, the player's z and the state hash noted at the end of the first pass
// must all come out again.
class RecordReplayTest : public AutomationWorld {
protected:
    // The scene is held back here because the test loads it itself once the recording platform is
    // attached. A skip in SetUp leaves out the test body, but TearDown still runs, then with
    // recording and tap still null.
    void SetUp() override {
        loadScene = false;
        AutomationWorld::SetUp();
        // SDL picks its video driver when video starts, so the variable has to be set before
        // Create.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        engine::WindowOptions o;
        o.msaa = 0;
        o.pace = false;
        platform = engine::SdlPlatform::Create(o, &error);
        if (!platform) GTEST_SKIP() << "no off-screen window here: " << error;
        platform->DrawableSize(width, height);
    }
    void TearDown() override {
        // The recording platform was built on *platform, so it goes first and the window goes
        // after the world.
        recording.reset();
        tap.reset();
        AutomationWorld::TearDown();
        platform.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    /// Pushes a mouse event at the window point over drawable pixel `px`.
    void Mouse(Uint32 type, const engine::Vec2& px) {
        SDL_Event e{};
        e.type = type;
        // Game pixels have their centres at .5 and count y from the bottom; SDL counts whole
        // points from the top. With a height of 960, y 300.5 becomes 960 - 300.5 - 0.5 = 659.
        const int x = static_cast<int>(std::lround(px.x - 0.5f));
        const int y = static_cast<int>(std::lround(static_cast<float>(height) - px.y - 0.5f));
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
        }
        SDL_PushEvent(&e);
    }
    void Frame() { eng->RunFrame(1.0 / 60.0); }
    bool FramesUntil(const std::function<bool()>& done, int max) {
        // The condition is asked before each frame, so one that already holds costs no frame, and
        // once more after the last, so frame number max still counts.
        for (int i = 0; i < max && !done(); ++i)
            Frame();
        return done();
    }

    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::SdlPointerTap> tap;
    std::unique_ptr<engine::RecordingPlatform> recording;
    int width = 0, height = 0;
};

TEST_F(RecordReplayTest, AWindowSessionReplaysHeadlessToTheSameState) {
    const std::string file = dir.File("session.txt");
    ScriptRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file, error)) << error;
    tap = std::make_unique<engine::SdlPointerTap>();
    recording = std::make_unique<engine::RecordingPlatform>(
        *platform, *eng, [this] { return tap->Take(); },
        [&recorder](const engine::RecordedFrame& f) { recorder.Write(f); });
    eng->SetPlatform(recording.get());
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Main"));

    const std::string start = "Win_MainWindow/Root/btnStart";
    ASSERT_TRUE(FramesUntil([&] { return ActionExecutor::ButtonReady(start); }, 600));
    for (int i = 0; i < 20; ++i) {
        Mouse(SDL_MOUSEMOTION, engine::Vec2(100.0f + 7.0f * static_cast<float>(i), 300.5f));
        Frame();
    }
    const engine::Vec2 button = engine::UiSystem::ScreenCenterOf(engine::UiSystem::FindObject(start));
    // All three events are queued before a single Frame, so the click has to survive a press and a
    // release that arrive together.
    Mouse(SDL_MOUSEBUTTONDOWN, button);
    Mouse(SDL_MOUSEMOTION, button + engine::Vec2(3, -2));
    Mouse(SDL_MOUSEBUTTONUP, button + engine::Vec2(3, -2));
    Frame();
    ASSERT_TRUE(FramesUntil([] { return GameProbe::ReadyToThrow(); }, 600));

    engine::Vec2 knife, pull;
    ASSERT_TRUE(ActionExecutor::PixelOnKnife(knife));
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    ASSERT_TRUE(ActionExecutor::PixelForKnifeAt(
        player->KnifeCreatePos()->Position() + engine::Vec3(-0.3f, 0, -1.1f), pull));
    Mouse(SDL_MOUSEBUTTONDOWN, knife);
    Frame();
    for (int i = 1; i <= 10; ++i) {
        Mouse(SDL_MOUSEMOTION, knife + (pull - knife) * (static_cast<float>(i) / 10.0f));
        Frame();
    }
    // One frame without an event: the pointer rests at the pull point before it lets go.
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, pull);
    Frame();
    ASSERT_TRUE(FramesUntil([] { return GameProbe::PlayerStateText() == "Shoot"; }, 10));
    ASSERT_TRUE(FramesUntil([] { return GameProbe::ReadyToThrow(); }, 1200));
    for (int i = 0; i < 30; ++i)
        Frame();
    const uint64_t endFrame = engine::Time::FrameCount();
    const uint64_t endHash = GameProbe::StateHash();
    const float endZ = player->ItemGO()->transform()->Position().z;
    // Two sessions in which the throw did nothing could also agree, so the player must have got
    // past z 1.
    EXPECT_GT(endZ, 1.0f);
    recorder.Close();
    eng->SetPlatform(nullptr);

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("# Slingslice recording", 0), 0u);
    EXPECT_NE(text.str().find("at 1 screen " + std::to_string(width) + " " + std::to_string(height)),
              std::string::npos);

    // Headless, from the file, in a fresh world.
    FreshWorld();
    auto runner = ScriptRunner::FromText(text.str());
    // The recorded size is applied before the scene loads, as the window's size was known before
    // the load in the first pass.
    runner->ApplyLeadingScreen();
    EXPECT_EQ(eng->ScreenWidth(), width);
    ASSERT_TRUE(engine::SceneLoader::LoadScene("Main"));
    RunScript(*runner, 60 * 60);
    ASSERT_FALSE(runner->Failed()) << runner->Error();
    // The session ended with idle frames that may leave no action in the file, so the replay is
    // run on to endFrame. A replay already past it runs nothing more here and fails the next
    // check.
    ASSERT_TRUE(RunUntilNoting([&] { return engine::Time::FrameCount() >= endFrame; }, 600, nullptr));
    EXPECT_EQ(engine::Time::FrameCount(), endFrame);
    // Compared without a tolerance: the replay must give the very same float.
    EXPECT_EQ(PlayerMgr::Instance().ItemView()->ItemGO()->transform()->Position().z, endZ);
    EXPECT_EQ(GameProbe::StateHash(), endHash);
}

}  // namespace
#endif
