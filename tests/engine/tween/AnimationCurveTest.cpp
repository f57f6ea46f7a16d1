/*
 * Checks how a curve of keys turns a time into a value, and how it is read from JSON. A key is
 * written as time, value, incoming slope and outgoing slope; between two keys the value follows a
 * cubic set by the slopes facing each other, and outside the keys the end values hold. Malformed
 * JSON must give an error in the log and a usable curve, not a failure.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/tween/AnimationCurve.h"
#include "support/ExpectLog.h"

using namespace engine;

TEST(AnimationCurveTest, HermiteSegmentsHoldTheirKeysAndSlopes) {
    // Straight line: tangents equal to the slope make the cubic a line.
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
    EXPECT_NEAR(line.Evaluate(0.25f), 0.5f, 1e-6f);
    EXPECT_NEAR(line.Evaluate(0.8f), 1.6f, 1e-6f);
    // Flat tangents: smoothstep 3s^2 - 2s^3.
    const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
    // Three keys with an overshooting middle key; segments are evaluated on their own spans.
    const AnimationCurve band({{0, 0, 0, 4}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(band.Evaluate(0.5f), 1.2f);
    EXPECT_FLOAT_EQ(band.Evaluate(1.0f), 1.0f);
    // s = 0.5 in the first segment: h00=.5 h10=.125 h01=.5 h11=-.125, dt=.5
    EXPECT_NEAR(band.Evaluate(0.25f), 0.125f * 0.5f * 4 + 0.5f * 1.2f, 1e-6f);
    // Both slopes are 0 here, so the middle of the segment is the plain average of its keys, 1.1.
    EXPECT_NEAR(band.Evaluate(0.75f), 0.5f * 1.2f + 0.5f * 1.0f, 1e-6f);
}

TEST(AnimationCurveTest, OutsideTheKeysAndDegenerateCurves) {
    // The slopes of 1 at the ends must not carry the curve on past its keys.
    const AnimationCurve c({{0.2f, 3, 1, 1}, {0.6f, 5, 1, 1}});
    EXPECT_EQ(c.Evaluate(-1), 3);
    EXPECT_EQ(c.Evaluate(0.2f), 3);
    EXPECT_EQ(c.Evaluate(7), 5);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    EXPECT_EQ(AnimationCurve({{1, 9, 0, 0}}).Evaluate(0), 9);
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite slope marks a step: the first value holds until the next key's time. Put through
    // the cubic, it would give an infinite result at 0.99.
    const AnimationCurve step({{0, 1, 0, inf}, {1, 2, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(step.Evaluate(1), 2);
    // Keys given out of order are sorted; AddKey keeps the order.
    AnimationCurve unsorted({{1, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(unsorted.Keys().front().time, 0);
    unsorted.AddKey({0.5f, 7, 0, 0});
    EXPECT_EQ(unsorted.Keys()[1].value, 7);
    EXPECT_EQ(unsorted.Evaluate(0.5f), 7);
}

TEST(AnimationCurveTest, ReadsBothJsonShapesAndSkipsMalformedKeys) {
    LogCapture log;
    const auto objects = nlohmann::json::parse(R"({"keys": [
        {"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
        {"time": 1, "value": 1}]})");
    const AnimationCurve a = AnimationCurve::FromJson(objects, "Prefab/Player");
    ASSERT_EQ(a.Length(), 2);
    EXPECT_EQ(a.Keys()[0].outTangent, 2);
    // The second key leaves its slopes out, and they read as 0.
    EXPECT_EQ(a.Keys()[1].inTangent, 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

    const AnimationCurve b = AnimationCurve::FromJson(nlohmann::json::parse("[[0, 0, 1, 1], [1, 1, 1, 1]]"));
    ASSERT_EQ(b.Length(), 2);
    EXPECT_NEAR(b.Evaluate(0.3f), 0.3f, 1e-6f);

    AnimationCurve c;
    // Entry 1 has text for a time and entry 2 lacks a value, so both are dropped, while entries 0
    // and 3 stay. The messages count positions in the input, from 0.
    EXPECT_LOGGED(
        LogLevel::Error, "[Prefab/Player] curve key",
        c = AnimationCurve::FromJson(
            nlohmann::json::parse(R"([[0, 0], {"time": "x", "value": 1}, [1], {"time": 1, "value": 4}])"),
            "Prefab/Player"));
    EXPECT_EQ(c.Length(), 2);
    EXPECT_EQ(log.Count(LogLevel::Error, "[Prefab/Player] curve key 1"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "[Prefab/Player] curve key 2"), 1);

    // With the key list missing or of the wrong type, the result is an empty curve, which
    // evaluates to 0.
    EXPECT_LOGGED(
        LogLevel::Error, "[t] curve has no \"keys\"",
        EXPECT_TRUE(AnimationCurve::FromJson(nlohmann::json::parse(R"({"kes": []})"), "t").Empty()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[t] curve has no \"keys\""));
    EXPECT_LOGGED(LogLevel::Error, "[t] curve keys are not a list",
                  EXPECT_TRUE(AnimationCurve::FromJson(nlohmann::json::parse("7"), "t").Empty()));
}
