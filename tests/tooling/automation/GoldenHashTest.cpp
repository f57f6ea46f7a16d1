// The golden determinism check: the autoplayer's recording of level 1 (the throws it chose, as
// pointer events at screen pixels) replayed from a fresh start must end in the state hash pinned
// below. The other determinism checks compare runs with each other, so a change that moves every
// run the same way passes them; this one does not.
//
// Moving this hash is a decision, never a side effect: a change to the game's rules, the level's
// content or the physics that moves it updates golden::kLevelOneHash (GoldenLevelOne.h) in the
// same commit and says why in the
// message. When the level changed so that the recorded throws no longer win it, record them again
// (and pin the new hash) with
//     build/slingslice --headless --autoplay 1 --record tests/fixtures/golden/level1_autoplay.txt
#include <gtest/gtest.h>

#include <string>

#include "play/level/LevelMgr.h"
#include "tooling/automation/AutomationWorld.h"
#include "tooling/automation/GoldenLevelOne.h"

namespace {

class GoldenHashTest : public AutomationWorld {};

TEST_F(GoldenHashTest, TheRecordedLevelOneEndsInThePinnedState) {
    std::string error;
    auto runner = ScriptRunner::FromFile(golden::kLevelOneRecording, error);
    ASSERT_NE(runner, nullptr) << error;
    RunScript(*runner, 60 * 120);
    ASSERT_FALSE(runner->Failed()) << runner->Error();
    EXPECT_EQ(GameProbe::GameStateName(), "GameOver");
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsSucceed()) << "the recorded throws no longer win level 1: record them again";
    EXPECT_EQ(engine::Time::FrameCount(), golden::kLevelOneFrame);
    EXPECT_EQ(GameProbe::HashText(GameProbe::StateHash()), golden::kLevelOneHash)
        << "the replay of level 1 moved: if that is meant, pin the new hash in this commit";
}

}  // namespace
