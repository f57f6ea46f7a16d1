// A pause in the middle of an aim, played through the script runner as a player does it (pointer
// events, focus changes, window buttons): the aim ends without a throw, whenever the pointer's
// release comes (while the window has no focus, while paused, after RESUME) or if it never comes,
// and after RESUME a new press aims and throws as usual.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/Renderer.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/PlayerMgr.h"
#include "tooling/automation/AutomationWorld.h"
#include "ui/PauseWindow.h"

namespace {

// From a fresh save into level 1, the knife held back and aimed to the right.
const char* kAiming =
    "until state Main\n"
    "until button Win_MainWindow/Root/btnStart\n"
    "click Win_MainWindow/Root/btnStart\n"
    "until ready\n"
    "down knife\n"
    "wait 2\n"
    "move pull 0.3 -1.5\n"
    "wait 8\n";

class PauseMidAimTest : public AutomationWorld {
protected:
    /// Runs `text` to its end, calling `eachFrame` after every frame.
    void Play(
        const std::string& text, const std::function<void()>& eachFrame = [] {}) {
        auto runner = ScriptRunner::FromText(text);
        for (int n = 0; n < 60 * 60 && runner->BeforeFrame(); ++n) {
            eng->RunFrame();
            eachFrame();
        }
        ASSERT_TRUE(runner->Ended());
        ASSERT_FALSE(runner->Failed()) << runner->Error();
    }
    static float FromRest() {
        const engine::Vec3 knife = KnifeMgr::Instance().ItemView()->ItemGO()->transform()->Position();
        return glm::length(knife - PlayerMgr::Instance().ItemView()->KnifeCreatePos()->Position());
    }
    static int ShownDots() {
        int n = 0;
        for (int i = 0; i < KnifeMgr::Instance().DotCount(); ++i)
            if (engine::GameObject* dot = KnifeMgr::Instance().DotPoint(i))
                n += dot->GetComponent<engine::Renderer>()->Enabled() ? 1 : 0;
        return n;
    }
};

TEST_F(PauseMidAimTest, TheAimEndsWithoutAThrowAndANewPressAimsAfterResume) {
    const struct {
        const char* name;
        const char* script;  // after kAiming; ends with the game going on after RESUME
        size_t throws;       // before the pause
    } cases[] = {
        {"focus lost, released while unfocused",
         "focus lost\nwait 3\nup pull 0.3 -1.5\nwait 3\nfocus gained\n"
         "until button Win_PauseWindow/Root/btnResume\nclick Win_PauseWindow/Root/btnResume\nwait 60\n",
         0},
        {"focus lost, released after RESUME",
         "focus lost\nwait 3\nfocus gained\n"
         "until button Win_PauseWindow/Root/btnResume\nclick Win_PauseWindow/Root/btnResume\nwait 30\n"
         "up pull 0.3 -1.5\nwait 60\n",
         0},
        {"focus lost, the release never comes",
         "focus lost\nwait 3\nfocus gained\n"
         "until button Win_PauseWindow/Root/btnResume\nclick Win_PauseWindow/Root/btnResume\nwait 60\n",
         0},
        {"pause button, released while paused",
         "click Win_BattleWindow/btnPause\nwait 30\nup pull 0.3 -1.5\nwait 5\n"
         "click Win_PauseWindow/Root/btnResume\nwait 60\n",
         0},
        {"the knife pressed again in flight, focus lost",
         "up pull 0.3 -1.5\nwait 12\ndown knife\nwait 2\nmove pull 0 -1.2\nwait 4\n"
         "focus lost\nwait 3\nup pull 0 -1.2\nfocus gained\n"
         "until button Win_PauseWindow/Root/btnResume\nclick Win_PauseWindow/Root/btnResume\nwait 60\n",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        Record(SendType::ChangeFlyState);
        bool paused = false;
        Play(std::string(kAiming) + c.script, [&] {
            const PauseWindow* pause = PauseWindow::Instance();
            if (!pause || !pause->Holding()) return;
            // Behind the pause window the knife rests in the slingshot, no dot shows, the player waits.
            if (!paused) {
                EXPECT_EQ(GameProbe::KnifeStateText(), "ready");
                EXPECT_LT(FromRest(), 1e-4f);
                EXPECT_EQ(ShownDots(), 0);
                EXPECT_EQ(GameProbe::PlayerStateText(), "Wait");
            }
            paused = true;
        });
        ASSERT_TRUE(paused);
        const size_t thrownBefore = CountSent(SendType::ChangeFlyState);
        EXPECT_EQ(thrownBefore, c.throws) << "a release across the pause threw";
        EXPECT_EQ(GameProbe::KnifeStateText(), "ready");
        EXPECT_LT(FromRest(), 1e-4f);
        EXPECT_EQ(GameProbe::PlayerStateText(), "Wait");
        EXPECT_EQ(ShownDots(), 0);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);

        // A new press aims: the knife follows the pointer, the dots show; its release throws.
        Play("until ready 60\ndown knife\nwait 2\nmove pull 0 -1.5\nwait 8\n");
        EXPECT_EQ(GameProbe::KnifeStateText(), "aiming");
        EXPECT_EQ(GameProbe::PlayerStateText(), "Drag");
        EXPECT_NEAR(FromRest(), 1.5f, 0.05f);
        EXPECT_GT(ShownDots(), 0);
        Play("up pull 0 -1.5\nwait 5\n");
        EXPECT_EQ(GameProbe::KnifeStateText(), "flying");
        EXPECT_EQ(GameProbe::PlayerStateText(), "Shoot");
        EXPECT_EQ(CountSent(SendType::ChangeFlyState), thrownBefore + 1);
    }
}

}  // namespace
