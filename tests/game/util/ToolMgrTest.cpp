/*
 * Exercises the tool singleton through repeated draws, fixed tables of inputs and stepped engine
 * frames. The random helpers are judged by the set of values that many seeded draws give, or by
 * rough shares, because a single draw proves little. Calls that should log an error are wrapped in
 * EXPECT_LOGGED, which claims the line for the log watch, while the fixture's own capture counts
 * how often it came. The blink and delay tests start a routine and then run frames on the engine
 * to see its effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "frame/Singleton.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"
#include "util/ToolMgr.h"

using engine::LogLevel;

// The generator is seeded again for each test, so the statistical checks start from the same state
// on each run and do not depend on which test ran before.
class ToolMgrTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Random::Seed(12345);
    }
    ToolMgr& tools() { return ToolMgr::Instance(); }

    /// Every value that `draw` gives over many draws.
    template <class F>
    static std::set<int> Outcomes(F draw, int times = 400) {
        // The set drops duplicates, so comparing it with an expected set checks two things at
        // once: no value outside the range came out, and none of the expected ones is missing.
        // With three equally likely values, 400 draws miss one with a chance of about (2/3)^400,
        // which is negligible.
        std::set<int> seen;
        for (int i = 0; i < times; ++i)
            seen.insert(draw());
        return seen;
    }
};

TEST_F(ToolMgrTest, RandomRangeUsesTheFirstTwoElementsInclusive) {
    struct Case {
        std::vector<int> list;
        std::set<int> outcomes;
    };
    const Case cases[] = {
        {{3, 5}, {3, 4, 5}},
        {{5, 3}, {3, 4, 5}},  // either order
        {{7}, {7}},
        {{2, 2}, {2}},
        {{1, 2, 100}, {1, 2}},  // further elements ignored
        {{-2, 0}, {-2, -1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcomes([&] { return tools().RandomRange(c.list); }), c.outcomes);
    // Asserted before the empty call, so it shows that none of the lists above, the single-element
    // one included, took the error path.
    EXPECT_EQ(log->Count(LogLevel::Error, "getrandom list is null"), 0);
    EXPECT_LOGGED(LogLevel::Error, "getrandom list is null", EXPECT_EQ(tools().RandomRange({}), 0));
    // EXPECT_LOGGED is content with one or more matching lines; this count pins it to exactly one.
    EXPECT_EQ(log->Count(LogLevel::Error, "getrandom list is null"), 1);
}

TEST_F(ToolMgrTest, RandomAndRemoveDrainsTheListInSomeOrder) {
    std::vector<std::string> list{"a", "b", "c", "d"};
    std::vector<std::string> picked;
    // Each pass must take one element out, which is what ends the loop: four passes for four
    // strings.
    while (!list.empty()) {
        const size_t before = list.size();
        picked.push_back(tools().RandomAndRemove(list));
        EXPECT_EQ(list.size(), before - 1);
        // The strings are distinct, so finding no copy of the returned one shows that the element
        // removed is the element returned, not a neighbour.
        EXPECT_EQ(std::count(list.begin(), list.end(), picked.back()), 0);
    }
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<std::string>{"a", "b", "c", "d"}));
    // The loop has left the list empty, so this call takes the error path and gives the default
    // string.
    EXPECT_LOGGED(LogLevel::Error, "getrandom list is null", EXPECT_EQ(tools().RandomAndRemove(list), ""));
    EXPECT_EQ(log->Count(LogLevel::Error, "getrandom list is null"), 1);

    // Every index can come out.
    EXPECT_EQ(Outcomes([&] {
                  // The call removes what it picks, so each draw needs a fresh list; a shared one
                  // would be empty after three draws.
                  std::vector<int> l{0, 1, 2};
                  return tools().RandomAndRemove(l);
              }),
              (std::set<int>{0, 1, 2}));
}

TEST_F(ToolMgrTest, RandomWithWeightFollowsTheWeights) {
    const std::vector<int> items{10, 20, 30};
    struct Case {
        std::vector<int> weights;
        std::set<int> outcomes;
    };
    // An item of weight 0 must not come out, wherever it stands. For {-1, 3, 0} the running sums
    // are -1, 2, 2 and the total is 2, and only the second item is expected.
    const Case cases[] = {
        {{1, 1, 1}, {10, 20, 30}}, {{0, 1, 0}, {20}},  {{2, 0, 1}, {10, 30}},
        {{0, 0, 5}, {30}},         {{-1, 3, 0}, {20}},  // a negative weight: the running sum still picks by
                                                        // the walk
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcomes([&] { return tools().RandomWithWeight(items, c.weights); }), c.outcomes);
    EXPECT_EQ(Outcomes([&] {
                  return tools().RandomWithWeight(std::vector<int>{4, 9}, {0, 1});
              }),
              (std::set<int>{9}));

    // Rough shares: weights 1 and 3 give about a quarter and three quarters.
    int first = 0;
    // The comparison adds 1 whenever item 1 is picked. Weight 1 of a total of 4 gives 4000 / 4 =
    // 1000 expected hits with a standard deviation of about 27, so the tolerance of 150 is more
    // than five deviations wide.
    for (int i = 0; i < 4000; ++i)
        first += tools().RandomWithWeight(std::vector<int>{1, 2}, {1, 3}) == 1;
    EXPECT_NEAR(first, 1000, 150);
}

TEST_F(ToolMgrTest, RandomWithWeightEdgeCases) {
    EXPECT_LOGGED(LogLevel::Error, "getrandom list is null",
                  EXPECT_EQ(tools().RandomWithWeight(std::vector<int>{}, {}), 0));
    EXPECT_EQ(log->Count(LogLevel::Error, "getrandom list is null"), 1);
    EXPECT_EQ(tools().RandomWithWeight(std::vector<int>{5}, {}),
              5);  // one element wins before the count check
    // Two items with one weight: the mismatch is logged and the first item comes back, not the
    // default value.
    EXPECT_LOGGED(LogLevel::Error, "list and weight count is unique",
                  EXPECT_EQ(tools().RandomWithWeight(std::vector<int>{5, 6}, {1}), 5));
    // A count of one also shows that the single-element call above, which had no weights at all,
    // did not log a mismatch.
    EXPECT_EQ(log->Count(LogLevel::Error, "list and weight count is unique"), 1);

    // Weights adding up to 0 or less: T's default, and no number is drawn.
    for (std::vector<int> weights :
         {std::vector<int>{0, 0}, std::vector<int>{-1, 1}, std::vector<int>{-3, -2}}) {
        // Seeding with 99, making the call and then taking Next gives the first number of that
        // sequence only if the call drew nothing. Seeding again and taking Next yields that first
        // number for comparison.
        engine::Random::Seed(99);
        EXPECT_EQ(tools().RandomWithWeight(std::vector<std::string>{"x", "y"}, weights), "");
        const uint64_t next = engine::Random::Next();
        engine::Random::Seed(99);
        EXPECT_EQ(next, engine::Random::Next()) << "a number was drawn";
    }
    // Weights past the int range still add up.
    const int big = 2'000'000'000;
    // The total is 4,000,000,000, past the int maximum of 2,147,483,647. A sum kept in int could
    // not hold it, and both items must still be reachable.
    EXPECT_EQ(Outcomes([&] {
                  return tools().RandomWithWeight(std::vector<int>{1, 2}, {big, big});
              }),
              (std::set<int>{1, 2}));
}

TEST_F(ToolMgrTest, SumAndDampen) {
    EXPECT_EQ(tools().SumList({}), 0);
    EXPECT_EQ(tools().SumList({1, 2, 3, -4}), 2);

    EXPECT_FLOAT_EQ(ToolMgr::DampenFactor(0, 5), 0);
    // The factor is 1 - exp(-dampening * elapsed): 2 * 0.5 = 1, hence 1 - 1/e, about 0.632. In the
    // line above, a dampening of 0 gives 1 - exp(0) = 0 whatever the time.
    EXPECT_FLOAT_EQ(ToolMgr::DampenFactor(2, 0.5f), 1 - std::exp(-1.0f));
    struct Case {
        float current, target, dampening, elapsed, minStep, expected;
    };
    const float f = 1 - std::exp(-1.0f);
    // The minimum step is a rate per second: with 2 and an elapsed 0.5 it adds 1, so 0 towards 10
    // gives about 6.32 + 1 = 7.32. With a minimum of 100 the move would overshoot, so the result
    // stops at the target, in both directions.
    const Case cases[] = {
        {0, 10, 2, 0.5f, 0, 10 * f},
        {10, 0, 2, 0.5f, 0, 10 - 10 * f},  // downward alike
        {0, 10, 2, 0.5f, 2, 10 * f + 1},   // plus the minimum step
        {0, 10, 2, 0.5f, 100, 10},         // never past the target
        {10, 0, 0, 1, 100, 0},
        {3, 3, 5, 1, 1, 3},
        {0, 10, 0, 1, 0, 0},  // no dampening, no minimum: stays
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ToolMgr::Dampen(c.current, c.target, c.dampening, c.elapsed, c.minStep), c.expected,
                    1e-4f)
            << c.current << " -> " << c.target;
}

TEST_F(ToolMgrTest, RangesAndCoinFlip) {
    // Range leaves its upper bound out and RangeWithMax includes it; with equal bounds both give
    // that one value.
    EXPECT_EQ(Outcomes([] { return ToolMgr::Range(2, 5); }), (std::set<int>{2, 3, 4}));
    EXPECT_EQ(Outcomes([] { return ToolMgr::Range(5, 5); }), (std::set<int>{5}));
    EXPECT_EQ(Outcomes([] { return ToolMgr::RangeWithMax(2, 5); }), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(Outcomes([] { return ToolMgr::RangeWithMax(5, 5); }), (std::set<int>{5}));
    const int top = std::numeric_limits<int>::max();
    // Including the maximum int is the edge case here, because an exclusive upper bound one above
    // it does not fit an int.
    EXPECT_EQ(Outcomes([&] { return ToolMgr::RangeWithMax(top - 1, top); }), (std::set<int>{top - 1, top}));
    EXPECT_EQ(Outcomes([] { return ToolMgr::RangeTrueOrFalse() ? 1 : 0; }), (std::set<int>{0, 1}));
}

TEST_F(ToolMgrTest, RangeWithMaxOverTheWholeIntRangeDrawsFromAllOfIt) {
    // The span is one more than an int holds; counting it in int wrapped twice and gave one value.
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const std::set<int> drawn = Outcomes([&] { return ToolMgr::RangeWithMax(lo, hi); }, 1000);
    // With 2^32 possible values, 1000 draws are expected to hold almost no repeats, so more than
    // 990 distinct values shows that the whole span is in use.
    EXPECT_GT(drawn.size(), 990u);
    EXPECT_LT(*drawn.begin(), lo / 2);  // both far ends of the range come out
    EXPECT_GT(*drawn.rbegin(), hi / 2);
    const std::set<int> reversed = Outcomes([&] { return ToolMgr::RangeWithMax(hi, lo); }, 1000);
    EXPECT_GT(reversed.size(), 990u);
}

TEST_F(ToolMgrTest, TimeDesc) {
    struct Case {
        float seconds;
        bool containZero;
        const char* text;
    };
    // Fractions are cut, not rounded: 75.9 becomes 75 seconds, shown as 01:15. Minutes are not
    // carried into hours, so 3725 reads 62:05. The dashes appear only for zero or less with
    // containZero off; 0.5 is above zero and therefore reads 00:00.
    const Case cases[] = {
        {0, false, "--:--"},  {0, true, "00:00"},      {9, false, "00:09"},   {75.9f, false, "01:15"},
        {600, true, "10:00"}, {599.9f, true, "09:59"}, {3725, true, "62:05"}, {0.5f, false, "00:00"},
        {-5, true, "00:00"},  {-5, false, "--:--"},    {NAN, true, "00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools().GetTimeDesc(c.seconds, c.containZero), c.text) << c.seconds;
}

TEST_F(ToolMgrTest, LanguageDisplayNames) {
    using L = engine::SystemLanguage;
    struct Case {
        L lang;
        const char* text;
    };
    // Languages without a name of their own fall back to English; ChineseSimplified is among them,
    // although Chinese has its own text.
    const Case cases[] = {
        {L::Chinese, "中文"},
        {L::Dutch, "Nederlands"},
        {L::French, "Français"},
        {L::German, "Deutsch"},
        {L::Greek, "Ελληνικά"},
        {L::Italian, "Italiano"},
        {L::Japanese, "日本語"},
        {L::Korean, "한국어"},
        {L::Portuguese, "Português (BR)"},
        {L::Romanian, "Română"},
        {L::Russian, "Русский"},
        {L::SerboCroatian, "Srpskohrvatski"},
        {L::Spanish, "Español (ES)"},
        {L::Turkish, "Türkçe"},
        {L::Ukrainian, "Українська"},
        {L::English, "English"},
        {L::Afrikaans, "English"},
        {L::Unknown, "English"},
        {L::ChineseSimplified, "English"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools().GetLangDesc(c.lang), c.text) << static_cast<int>(c.lang);
}

TEST_F(ToolMgrTest, FlashGoBlinksFlashNumPlusOneTimesAndEndsShown) {
    struct Case {
        int flashNum;
        int hides;
    };
    for (Case c : {Case{0, 1}, Case{2, 3}, Case{-1, 0}}) {
        engine::GameObject* go = engine::GameObject::Create("blinker");
        int hides = 0;
        bool wasActive = true;
        tools().FlashGo(go, c.flashNum);
        for (int frame = 0; frame < 60; ++frame) {
            // Counts changes from shown to hidden, so an object that stays hidden for several
            // frames counts once. Sampling before each frame also catches a hide made by FlashGo
            // itself.
            if (wasActive && !go->ActiveSelf()) ++hides;
            wasActive = go->ActiveSelf();
            eng->RunFrame();
        }
        EXPECT_EQ(hides, c.hides) << c.flashNum;
        EXPECT_TRUE(go->ActiveSelf()) << c.flashNum;
        // The 60 frames must be enough for the longest case to finish; a routine still running
        // here would also carry over into the next case.
        EXPECT_EQ(eng->routines().RunningCount(), 0u);
    }
    // Destroying the object mid-blink ends the routine quietly.
    engine::GameObject* go = engine::GameObject::Create("doomed");
    tools().FlashGo(go, 5);
    // Four frames into a run of flashNum 5, the routine is still under way when its object is
    // destroyed.
    eng->RunFrames(4);
    engine::Destroy(go);
    eng->RunFrames(60);
    EXPECT_EQ(eng->routines().RunningCount(), 0u);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

TEST_F(ToolMgrTest, DelayCallBackCallsOnceAfterScaledSeconds) {
    int calls = 0;
    tools().DelayCallBack([&] { ++calls; }, 0.5f);
    tools().DelayCallBack(nullptr, 0.5f);
    // The callback is due on the 30th frame, since 30 frames make up the 0.5 seconds; after 29 it
    // must not have run.
    eng->RunFrames(29);
    EXPECT_EQ(calls, 0);
    eng->RunFrame();
    EXPECT_EQ(calls, 1);
    // Another 60 frames, twice the delay, show that the callback does not repeat.
    eng->RunFrames(60);
    EXPECT_EQ(calls, 1);
    // Covers the null callback too: its delay has also run out by now, and it must not have logged
    // an error.
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}
