// Trials rebuild the run in games of their own: a trial started in the middle of level 1 stands in
// exactly the state the run is in (same frame, same state hash), in every worker at once, and the
// run's game and its saved data are left as they were.
#include <gtest/gtest.h>

#include <string>

#include "support/FileBytes.h"
#include "tooling/automation/AutomationWorld.h"
#include "tooling/automation/GoldenLevelOne.h"
#include "tooling/automation/TrialRunner.h"

namespace {

class TrialRunnerTest : public AutomationWorld {};

std::string FrameAndHash() {
    return std::to_string(engine::Time::FrameCount()) + " " + GameProbe::HashText(GameProbe::StateHash());
}

TEST_F(TrialRunnerTest, ATrialStandsWhereTheRunIsAndLeavesItAlone) {
    std::string error;
    auto runner = ScriptRunner::FromFile(golden::kLevelOneRecording, error);
    ASSERT_NE(runner, nullptr) << error;
    // The run's actions go into its record, as the autoplayer's do.
    runner->executor().SetObserver([](const ScriptAction& done, int) { RunRecord::Current().Note(done); });
    // Far enough for throws, hits and falling pieces, with the level still going.
    RunScript(*runner, 700);
    ASSERT_FALSE(runner->Failed()) << runner->Error();
    ASSERT_GT(RunRecord::Current().ActionCount(), 20u);
    EXPECT_EQ(RunRecord::Current().journalled, RunRecord::Current().ActionCount()) << "kept in memory";
    const std::string present = FrameAndHash();
    const std::string savedBefore = ReadBytes(dir.File("prefs.txt"));

    const std::vector<std::string> seen =
        TrialRunner::Run(RunRecord::Current(), ActionExecutor::NextFrame(), 3, 3, [](int i) {
            const std::string at = FrameAndHash();
            engine::Engine::Get().RunFrames(30 * (i + 1));  // what a trial does to its game is its own
            return at;
        });
    ASSERT_EQ(seen.size(), 3u);
    for (const std::string& s : seen)
        EXPECT_EQ(s, present);
    EXPECT_EQ(FrameAndHash(), present) << "the run's game was disturbed";
    EXPECT_EQ(ReadBytes(dir.File("prefs.txt")), savedBefore) << "a trial wrote into the run's data";
}

TEST_F(TrialRunnerTest, WithoutARecordedStartNoTrialRuns) {
    RunRecord unrecorded;
    int ran = 0;
    const auto results = TrialRunner::Run(unrecorded, ActionExecutor::NextFrame(), 2, 2, [&](int) {
        ++ran;
        return std::string("ran");
    });
    EXPECT_EQ(results, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(ran, 0);
}

}  // namespace
