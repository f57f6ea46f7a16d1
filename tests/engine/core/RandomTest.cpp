/*
 * Checks the random generator for repeatability under a seed and for the limits of its integer and
 * float ranges. Each test creates an engine before it seeds or draws, and fixes the seed so that
 * its results do not vary between runs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

using engine::Random;

TEST(RandomTest, ASeedReplaysTheSameSequence) {
    engine::Engine eng;  // the generator is the engine's
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 50; ++i)
            v.push_back(Random::Range(0, 1000));
        // Scaled to an integer so that a float draw can be compared in the same list.
        v.push_back(static_cast<int>(Random::Value() * 1e6f));
        return v;
    };
    Random::Seed(7);
    const auto a = draw();
    Random::Seed(7);
    EXPECT_EQ(draw(), a);
    Random::Seed(8);
    EXPECT_NE(draw(), a);
}

TEST(RandomTest, RangesStayInBounds) {
    engine::Engine eng;
    Random::Seed(1);
    struct Case {
        int min, max;
        std::set<int> outcomes;
    };
    // The top is excluded, so {0, 3} gives 0, 1 and 2. An empty or reversed range gives its min:
    // {4, 4} yields 4 and {9, 2} yields 9.
    const Case cases[] = {
        {0, 3, {0, 1, 2}}, {-2, 1, {-2, -1, 0}}, {4, 5, {4}}, {4, 4, {4}}, {9, 2, {9}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i)
            seen.insert(Random::Range(c.min, c.max));
        EXPECT_EQ(seen, c.outcomes) << c.min << ".." << c.max;
    }
    // The whole int range neither overflows nor reaches the excluded top.
    for (int i = 0; i < 1000; ++i)
        EXPECT_NE(Random::Range(INT_MIN, INT_MAX), INT_MAX);

    float lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    for (int i = 0; i < 100; ++i) {
        const float f = Random::Range(3.0f, -1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 3.0f);
    }
}
