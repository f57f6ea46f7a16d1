// The repro scripts of faults found in play (tests/tooling/automation/repro/, in the script format of the
// README), run against the whole game as the program runs them; each must now behave soundly.
// `slingslice --headless --script tests/tooling/automation/repro/NAME.txt` runs one by hand.
#include <gtest/gtest.h>

#include <string>

#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/LevelMgr.h"
#include "play/level/PlayerMgr.h"
#include "tooling/automation/AutomationWorld.h"

namespace {

class ReproScriptTest : public AutomationWorld {
protected:
    /// Runs the repro script `name` to its end.
    void Run(const std::string& name) {
        std::string error;
        auto runner = ScriptRunner::FromFile(
            std::string(SLINGSLICE_SOURCE_DIR) + "/tests/tooling/automation/repro/" + name + ".txt", error);
        ASSERT_TRUE(runner) << error;
        RunScript(*runner, 60 * 120);
        ASSERT_TRUE(runner->Ended());
        ASSERT_FALSE(runner->Failed()) << runner->Error();
    }
    static engine::Vec3 KnifeAt() {
        return KnifeMgr::Instance().ItemView()->ItemGO()->transform()->Position();
    }
    static engine::Vec3 RestAt() { return PlayerMgr::Instance().ItemView()->KnifeCreatePos()->Position(); }
};

TEST_F(ReproScriptTest, AKnifeRestingBesideAPitStaysOnTheGround) {
    Run("sink_beside_pit");
    EXPECT_TRUE(LevelMgr::Instance().CurLevelInfo()->IsSucceed());
    EXPECT_NEAR(KnifeAt().x, -0.736f, 0.01f);
    EXPECT_GT(KnifeAt().y, -0.25f);  // on the ground, not sunk through it
    EXPECT_EQ(GameProbe::PlayerStateText(), "Move");
}

TEST_F(ReproScriptTest, TheResetAfterARunStopsTheGlide) {
    Run("glide_outlives_run");
    EXPECT_EQ(GameProbe::KnifeStateText(), "ready");
    EXPECT_LT(glm::length(KnifeAt() - RestAt()), 1e-4f);
}

TEST_F(ReproScriptTest, APressInANewKnifesFirstFrameIsKept) {
    Run("press_in_first_frame");
    EXPECT_EQ(GameProbe::KnifeStateText(), "aiming");
    EXPECT_EQ(GameProbe::PlayerStateText(), "Drag");
    EXPECT_LT(KnifeAt().z, RestAt().z - 0.5f);
}

// While the restarted glide runs, the knife never reads as ready anywhere but in its place (the
// first glide's end, 36 frames after the first release, once made it ready mid-glide).
TEST_F(ReproScriptTest, AGlideRestartedByAReleaseEndsOnce) {
    std::string error;
    auto runner = ScriptRunner::FromFile(
        std::string(SLINGSLICE_SOURCE_DIR) + "/tests/tooling/automation/repro/glide_restarted.txt", error);
    ASSERT_TRUE(runner) << error;
    int gliding = 0;
    for (int n = 0; n < 60 * 60 && runner->BeforeFrame(); ++n) {
        eng->RunFrame();
        const std::string knife = GameProbe::KnifeStateText();
        if (knife == "gliding back") {
            ++gliding;
            EXPECT_EQ(GameProbe::PlayerStateText(), "Drag");
        }
        if (knife == "ready" && GameProbe::GameStateName() == "Battle") {
            ASSERT_LT(glm::length(KnifeAt() - RestAt()), 1e-4f) << "ready out of place at frame " << n;
        }
    }
    ASSERT_TRUE(runner->Ended());
    ASSERT_FALSE(runner->Failed()) << runner->Error();
    EXPECT_GT(gliding, 36);  // longer than one glide
    EXPECT_EQ(GameProbe::KnifeStateText(), "ready");
}

}  // namespace
