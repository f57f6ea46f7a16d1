// An engine owns its whole run: engines made one after the other in one process, with no reset
// between them, and engines running side by side in threads, each replay the recorded level 1
// from a fresh start to the same pinned state. A piece of run state left outside the engine shows
// here as a second run that starts where the first ended, or as threads that disturb each other.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/TempDir.h"
#include "tooling/automation/GoldenLevelOne.h"
#include "tooling/automation/HeadlessGame.h"
#include "tooling/automation/ScriptRunner.h"
#include "tooling/probes/GameProbe.h"

namespace {

struct Outcome {
    std::string error;
    uint64_t frame = 0;
    std::string hash;
};

/// A whole headless game in `dataDir`, made, played under the recording and destroyed here.
Outcome PlayRecordedLevelOne(const std::string& dataDir) {
    Outcome out;
    HeadlessGame game(SLINGSLICE_ASSETS_DIR, dataDir);
    if (!game.Start()) {
        out.error = "the first scene did not load";
        return out;
    }
    auto runner = ScriptRunner::FromFile(golden::kLevelOneRecording, out.error);
    if (!runner) return out;
    for (int n = 0; n < 60 * 120 && runner->BeforeFrame(); ++n)
        game.engine().RunFrame();
    if (runner->Failed()) out.error = runner->Error();
    out.frame = engine::Time::FrameCount();
    out.hash = GameProbe::HashText(GameProbe::StateHash());
    return out;
}

void ExpectPinned(const Outcome& o) {
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.frame, golden::kLevelOneFrame);
    EXPECT_EQ(o.hash, golden::kLevelOneHash);
}

TEST(EngineRunsTest, TwoEnginesOneAfterTheOtherEachPlayFromAFreshStart) {
    engine::LogCapture quiet(true);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TempDir dir;
        ExpectPinned(PlayRecordedLevelOne(dir.Path()));
        EXPECT_FALSE(engine::Engine::Exists()) << "the finished engine is no longer current";
    }
}

TEST(EngineRunsTest, FourEnginesInThreadsEachPlayTheirOwnRun) {
    engine::LogCapture quiet(true);
    std::array<TempDir, 4> dirs;
    std::array<Outcome, 4> outcomes;
    std::array<bool, 4> sawEngineBefore{};
    std::array<std::thread, 4> threads;
    // Made on this thread first: it must stay this thread's current engine throughout.
    engine::Engine mine;
    for (size_t i = 0; i < threads.size(); ++i) {
        threads[i] = std::thread([&, i] {
            sawEngineBefore[i] = engine::Engine::Exists();
            outcomes[i] = PlayRecordedLevelOne(dirs[i].Path());
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(sawEngineBefore[i]) << "a new thread starts without an engine";
        ExpectPinned(outcomes[i]);
    }
    EXPECT_EQ(&engine::Engine::Get(), &mine);
    EXPECT_EQ(engine::Time::FrameCount(), 0u) << "the threads' frames ran on their own engines";
}

}  // namespace
