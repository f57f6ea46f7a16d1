// The autoplayer on the shipped first level: it wins it acting only through pointer events and
// window buttons, trying its candidates in forked copies without disturbing the game, and what
// it did, written down as a script, replays to the same state, bit for bit, every time
// (the determinism check: the hash covers every object, the burst pieces included).
#include <gtest/gtest.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "play/level/LevelMgr.h"
#include "tooling/automation/AutoPlayer.h"
#include "tooling/automation/AutomationWorld.h"
#include "tooling/automation/LevelReporter.h"
#include "ui/LoadingWindow.h"

namespace {

class AutoPlayerTest : public AutomationWorld {};

TEST_F(AutoPlayerTest, WinsLevelOneAndWhatItDidReplaysExactly) {
    ActionExecutor exec;
    std::string script;
    std::vector<ActionKind> kinds;
    exec.SetObserver([&](const ScriptAction& a, int) {
        script += FormatScriptAction(a) + "\n";
        kinds.push_back(a.kind);
    });
    LevelReporter reporter(nullptr, false);
    // The quick search plays the same way with fewer tries (the full one is the level check's).
    AutoPlayer::Options options = AutoPlayer::Options::Quick();
    options.levels = 1;
    options.parallel = 2;
    AutoPlayer player(exec, reporter, options);

    std::map<uint64_t, uint64_t> played;
    bool triedWithoutDisturbing = false;
    int frames = 0;
    for (; frames < 60 * 300 && player.BeforeFrame(); ++frames) {
        if (!triedWithoutDisturbing && GameProbe::ReadyToThrow() &&
            LevelMgr::Instance().CurLevelInfo()->Gold() > 0) {
            // Trying throws ahead leaves this process's game exactly as it was.
            const uint64_t before = GameProbe::StateHash();
            const auto outcomes = AutoPlayer::TryAll({ThrowChoice{0, 1.0f}, ThrowChoice{0.3f, 0.8f}}, 2);
            ASSERT_EQ(outcomes.size(), 2u);
            EXPECT_NE(outcomes[0].kind, ThrowOutcome::Kind::Failed);
            EXPECT_EQ(GameProbe::StateHash(), before);
            triedWithoutDisturbing = true;
        }
        eng->RunFrame();
        reporter.AfterFrame();
        Note(&played, 30);
    }
    ASSERT_FALSE(player.Failed()) << player.Error();
    ASSERT_EQ(reporter.Reported(), 1);
    const LevelReport won = reporter.Last();
    EXPECT_TRUE(won.win);
    EXPECT_EQ(won.level, 1);
    EXPECT_EQ(won.logLevel, 1);
    EXPECT_GT(won.gold, 0);
    EXPECT_GE(won.throws, 2);  // at least one run and the strike at the target
    EXPECT_GT(won.simSeconds, 1.0);
    EXPECT_TRUE(triedWithoutDisturbing);
    EXPECT_EQ(player.Mismatches(), 0);  // every throw played out as it had been tried
    EXPECT_GE(player.ThrowsPlanned(), won.throws);
    // It acted through pointer events and window buttons only.
    for (ActionKind k : kinds)
        EXPECT_TRUE(k == ActionKind::Down || k == ActionKind::Move || k == ActionKind::Up ||
                    k == ActionKind::Click);
    EXPECT_GE(std::count(kinds.begin(), kinds.end(), ActionKind::Click), 1);
    const uint64_t endFrame = engine::Time::FrameCount();
    const uint64_t endHash = GameProbe::StateHash();

    // The hash sees the burst pieces: nudging one changes it.
    engine::GameObject* level = LevelMgr::Instance().CurLevelInfo()->ItemGO();
    engine::Transform* pieces = level->transform()->Find("FinalWallHolder/FinalWall_root");
    ASSERT_NE(pieces, nullptr);
    ASSERT_GT(pieces->ChildCount(), 0);
    engine::Transform* piece = pieces->GetChild(0);
    const engine::Vec3 at = piece->LocalPosition();
    piece->SetLocalPosition(at + engine::Vec3(0, 1e-3f, 0));
    EXPECT_NE(GameProbe::StateHash(), endHash);
    piece->SetLocalPosition(at);
    EXPECT_EQ(GameProbe::StateHash(), endHash);

    // The same script, twice, in fresh worlds: the same states at every 30th frame and at the end.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        FreshWorld();
        auto runner = ScriptRunner::FromText(script);
        std::map<uint64_t, uint64_t> replayed;
        RunScript(*runner, 60 * 300, &replayed);
        ASSERT_FALSE(runner->Failed()) << runner->Error();
        ASSERT_TRUE(
            RunUntilNoting([&] { return engine::Time::FrameCount() >= endFrame; }, 60 * 60, &replayed));
        EXPECT_EQ(GameProbe::StateHash(), endHash);
        size_t differ = 0;
        for (const auto& [frame, hash] : played)
            if (replayed[frame] != hash) ++differ;
        EXPECT_EQ(differ, 0u) << "of " << played.size() << " frames";
        EXPECT_EQ(LevelMgr::Instance().CurLevelInfo()->Gold(), won.gold);
    }
}

TEST_F(AutoPlayerTest, StartsWhileTheLoadingScreenFadesOutAndThatLevelReplaysToo) {
    // A player who taps START as soon as it shows: the loading screen is still fading out over
    // the main window, and the level begun in the first frames of the run plays and replays
    // like any other.
    ActionExecutor exec;
    std::string script;
    int clickFrame = -1;
    float loadingAlpha = -1;
    exec.SetObserver([&](const ScriptAction& a, int frame) {
        script += FormatScriptAction(a) + "\n";
        if (a.kind != ActionKind::Click || clickFrame >= 0) return;
        clickFrame = frame;
        const LoadingWindow* loading = LoadingWindow::Instance();
        if (loading && loading->gameObject()->ActiveSelf() && loading->canvasGroup)
            loadingAlpha = loading->canvasGroup->Alpha();
    });
    LevelReporter reporter(nullptr, false);
    AutoPlayer::Options options = AutoPlayer::Options::Quick();
    options.buttonSettleFrames = 1;
    AutoPlayer player(exec, reporter, options);
    for (int frames = 0; frames < 60 * 300 && player.BeforeFrame(); ++frames) {
        eng->RunFrame();
        reporter.AfterFrame();
    }
    ASSERT_FALSE(player.Failed()) << player.Error();
    ASSERT_EQ(reporter.Reported(), 1);
    EXPECT_TRUE(reporter.Last().win);
    EXPECT_EQ(player.Mismatches(), 0);
    EXPECT_GT(clickFrame, 0);
    EXPECT_LE(clickFrame, 4);
    EXPECT_GT(loadingAlpha, 0.5f) << "START was pressed through the fading loading screen";
    EXPECT_LT(loadingAlpha, 1.0f);
    const uint64_t endFrame = engine::Time::FrameCount();
    const uint64_t endHash = GameProbe::StateHash();

    FreshWorld();
    auto runner = ScriptRunner::FromText(script);
    RunScript(*runner, 60 * 300);
    ASSERT_FALSE(runner->Failed()) << runner->Error();
    ASSERT_TRUE(RunUntilNoting([&] { return engine::Time::FrameCount() >= endFrame; }, 60 * 60, nullptr));
    EXPECT_EQ(GameProbe::StateHash(), endHash);
}

TEST_F(AutoPlayerTest, CandidatesStayWithinTheDrag) {
    AutoPlayer::Options o;
    o.backMin = 0.7f;
    o.backStep = 0.3f;
    o.asideSteps = 2;
    const std::vector<ThrowChoice> c = AutoPlayer::Candidates(o);
    ASSERT_EQ(c.size(), 5u * 5u);  // back 0.7, 1.0, 1.3, 1.6, 1.9; five offsets each
    for (const ThrowChoice& t : c) {
        EXPECT_LE(t.back, 1.9f);
        EXPECT_LE(std::abs(t.aside), 1.0f - 0.15f * (t.back - 0.1f));  // the sideways limit
        EXPECT_LE(t.aside * t.aside + t.back * t.back, 4.0f);          // the drag circle
    }
    EXPECT_FLOAT_EQ(c[2].aside, 0.0f);
    EXPECT_FLOAT_EQ(c[2].back, 0.7f);
}

TEST(ThrowOutcomeTest, ReadsBackWhatItWrote) {
    ThrowOutcome o;
    o.kind = ThrowOutcome::Kind::Ran;
    o.gold = 17;
    o.z = 24.137f;
    o.final = true;
    o.frames = 211;
    o.safe = 1;
    const ThrowOutcome b = ThrowOutcome::Decode(o.Encode());
    EXPECT_EQ(b.kind, o.kind);
    EXPECT_EQ(b.gold, 17);
    EXPECT_EQ(b.z, o.z);  // exactly
    EXPECT_TRUE(b.final);
    EXPECT_EQ(b.frames, 211);
    EXPECT_EQ(b.safe, 1);
    EXPECT_EQ(ThrowOutcome::Decode("").kind, ThrowOutcome::Kind::Failed);  // a child that died
}

}  // namespace
