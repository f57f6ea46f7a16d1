// Whole levels played headless on the shipped templates with the real knife and physics: a
// scripted player pulls the knife back (and aside) and lets go, the run follows, and so on to the
// final target. Shows that level 1 is won in a few plain throws and that the later levels
// punish throws that level 1 forgives.
#include <gtest/gtest.h>

#include "game/play/level/PlayWorld.h"

namespace {
using namespace playtest;
using LevelPlayTest = PlayTest;

TEST_F(LevelPlayTest, LevelOneIsWonWithStraightFullPulls) {
    StartLevel(1);
    int throws = 0;
    Outcome last = Outcome::Ran;
    std::vector<float> stops;
    while (last == Outcome::Ran && throws < 10) {
        ++throws;
        // Full pull down the middle; once at the final line, a middling pull at the target.
        const bool final = level()->IsFinal();
        last = Throw(final ? 1.4f : 1.9f, 0.0f);
        if (player()) stops.push_back(PlayerZ());
    }
    EXPECT_EQ(last, Outcome::Won) << "after " << throws << " throws, stops "
                                  << ::testing::PrintToString(stops);
    EXPECT_LE(throws, 6);
    EXPECT_TRUE(level()->IsOver());
    EXPECT_GT(level()->Gold(), 10);  // the fruit down the middle, multiplied
}
/// Plays `pulls` down the middle (then a middling pull at the target) and returns the outcome.
struct Path {
    int level;
    std::vector<float> pulls;
};

TEST_F(LevelPlayTest, LaterLevelsHaveAWayThroughThatNeedsJudgedPulls) {
    const Path paths[] = {
        {2, {1.6f, 1.9f, 1.4f, 1.9f, 1.9f, 1.9f, 1.9f}},
        {3, {1.6f, 1.9f, 1.4f, 1.9f, 1.6f, 1.9f, 1.9f, 1.9f, 1.9f}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.level);
        ResetWorld();
        StartLevel(path.level);
        Outcome last = Outcome::Ran;
        std::vector<float> stops;
        for (size_t i = 0; i < path.pulls.size() && last == Outcome::Ran && !level()->IsFinal(); ++i) {
            last = Throw(path.pulls[i], 0.0f);
            if (player()) stops.push_back(PlayerZ());
        }
        ASSERT_EQ(last, Outcome::Ran) << ::testing::PrintToString(stops);
        ASSERT_TRUE(level()->IsFinal()) << ::testing::PrintToString(stops);
        EXPECT_EQ(Throw(1.4f, 0.0f), Outcome::Won) << ::testing::PrintToString(stops);
        EXPECT_GT(level()->Gold(), 0);

        // The plain full pulls that win level 1 lose here: the first comes down in a sunken zone.
        ResetWorld();
        StartLevel(path.level);
        EXPECT_EQ(Throw(1.9f, 0.0f), Outcome::Lost);
        EXPECT_FALSE(level()->IsSucceed());
    }
}

TEST_F(LevelPlayTest, MiddlingPullFromTheFinalLineStrikesTheBullsEye) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ResetWorld();
        StartLevel(n);
        // Run up to 5 before the final wall and break it: the player is sent to the final line.
        const float wallZ = level()->destination()->Position().z;
        Send::SendMsg(SendType::MoveNextParagraph, Payload{Vec3(0, 0, wallZ - 5.0f)});
        eng->RunFrames(90);
        ASSERT_EQ(Throw(1.9f, 0.0f), Outcome::Ran);
        ASSERT_TRUE(level()->IsFinal());
        ASSERT_NEAR(PlayerZ(), level()->finalLine()->Position().z, 1e-3f);
        const int gold = level()->Gold();
        Record(SendType::MultiplyGold);
        EXPECT_EQ(Throw(1.4f, 0.0f), Outcome::Won);
        auto strikes = SentOf(SendType::MultiplyGold);
        ASSERT_EQ(strikes.size(), 1u);
        EXPECT_LE(PayloadAt<float>(strikes[0].objs, 1), LevelInfo::RING_5);
        EXPECT_EQ(level()->Gold(), gold * 5);
        // The bull's-eye burst the target: its pieces show, the knife is gone.
        EXPECT_EQ(knife(), nullptr);
        sent.clear();
    }
}
}  // namespace
