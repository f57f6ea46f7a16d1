/*
 * Checks how frame measurements become the figures of a report: first the quantile rule alone on
 * small lists, then samples added under two group names, summarised and printed. The summaries
 * rest on that rule, so the expected medians and percentiles are values that were really measured,
 * not averages of neighbours.
 */
#include "tooling/automation/FrameStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FrameStats, QuantilesTakeTheNearestRank) {
    struct Case {
        std::vector<double> values;
        double q, expected;
    };
    // The rank is q times the count, rounded up, in sorted order: four values at 0.5 give rank 2,
    // hence 2 and not 2.5. An empty list gives 0.
    const Case cases[] = {
        {{}, 0.5, 0},
        {{7}, 0.99, 7},
        {{3, 1, 2}, 0.5, 2},
        {{4, 1, 3, 2}, 0.5, 2},
        // One slow frame in a hundred is the 99th percentile; in two hundred it is not.
        {std::vector<double>(99, 1.0), 0.99, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values.size() << " values, q " << c.q);
        EXPECT_DOUBLE_EQ(FrameStats::Quantile(c.values, c.q), c.expected);
    }
    std::vector<double> hundred(99, 1.0);
    hundred.push_back(50);
    EXPECT_DOUBLE_EQ(FrameStats::Quantile(hundred, 0.99), 1);
    EXPECT_DOUBLE_EQ(FrameStats::Quantile(hundred, 1.0), 50);
    // 0.99 of 50 is 49.5, which rounds up to rank 50, the slow frame; among a hundred values the
    // rank is 99, still a 1.
    std::vector<double> fifty(49, 1.0);
    fifty.push_back(50);
    EXPECT_DOUBLE_EQ(FrameStats::Quantile(fifty, 0.99), 50);
}

TEST(FrameStats, GroupsKeepTheirOwnFramesInTheOrderTheyCame) {
    FrameStats stats;
    EXPECT_EQ(stats.Format(true), "frames: 0\n");
    for (int i = 0; i < 10; ++i)
        stats.Add("Main", {2.0 + i, 5, 100, 40});
    for (int i = 0; i < 4; ++i)
        stats.Add("Battle", {20.0, 9 + i, 1000 * (i + 1), 500});
    // Added after Battle's frames to show that a group can be resumed. Main then holds 2 to 11 and
    // 100: rank 6 of 11 is the median 7, and rank 11 is 100.
    stats.Add("Main", {100.0, 5, 100, 0});

    const std::vector<FrameStats::Summary> all = stats.Summaries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].group, "Main");
    EXPECT_EQ(all[0].frames, 11u);
    EXPECT_DOUBLE_EQ(all[0].medianMs, 7.0);
    EXPECT_DOUBLE_EQ(all[0].p99Ms, 100.0);  // the late slow Main frame is Main's, not Battle's
    EXPECT_EQ(all[1].group, "Battle");
    EXPECT_DOUBLE_EQ(all[1].p99Ms, 20.0);
    // Battle's draw calls are 9, 10, 11 and 12, so rank 2 gives 10.
    EXPECT_EQ(all[1].medianDrawCalls, 10);
    EXPECT_EQ(all[1].maxDrawCalls, 12);
    EXPECT_EQ(all[1].medianTriangles, 2000);
    EXPECT_EQ(all[1].maxTriangles, 4000);
    EXPECT_EQ(all[1].medianShadowTriangles, 500);

    const std::string text = stats.Format(true);
    EXPECT_NE(text.find("Main: frames: 11  work time median: 7.00 ms  99th percentile: 100.00 ms"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Battle: frames: 4"), std::string::npos) << text;
    // Groups print in order of first appearance; by alphabet Battle would lead.
    EXPECT_LT(text.find("Main:"), text.find("Battle:"));
    EXPECT_NE(text.find("triangles: 2000 (at most 4000), shadow pass 500"), std::string::npos) << text;
    EXPECT_EQ(stats.Format(false).find("draw calls"), std::string::npos);
}
