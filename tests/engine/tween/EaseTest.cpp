#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneAndNamesRoundTrip) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);  // clamped
        EXPECT_EQ(EvaluateEase(e, 2.0f), 1.0f);
        bool ok = false;
        EXPECT_EQ(EaseFromName(EaseName(e), Ease::Linear, &ok), e);
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    EXPECT_EQ(EaseFromName("OutQuadratic", Ease::InSine, &ok), Ease::InSine);
    EXPECT_FALSE(ok);
}

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1 - std::cos(3.14159265f / 4)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
        {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots the end
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},  // first touch of the floor
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
}

// Each Out ease is its In ease turned around (Out(t) = 1 - In(1 - t)), each InOut is symmetric
// about the middle, and (but for back and elastic, whose InOut has its own constants) the first
// half of an InOut is its In ease at double speed: catches a formula put under the wrong name.
TEST(EaseTest, InOutAndInOutAreMirrorsOfEachOther) {
    for (int base = static_cast<int>(Ease::InSine); base < kEaseCount; base += 3) {
        const Ease in = static_cast<Ease>(base), out = static_cast<Ease>(base + 1),
                   inOut = static_cast<Ease>(base + 2);
        SCOPED_TRACE(EaseName(in));
        for (float t = 0.05f; t < 1; t += 0.1f) {
            EXPECT_NEAR(EvaluateEase(out, t), 1 - EvaluateEase(in, 1 - t), 1e-4f);
            EXPECT_NEAR(EvaluateEase(inOut, t), 1 - EvaluateEase(inOut, 1 - t), 1e-4f);
            if (in != Ease::InBack && in != Ease::InElastic) {
                EXPECT_NEAR(EvaluateEase(inOut, t / 2), EvaluateEase(in, t) / 2, 1e-4f);
            }
        }
    }
}

TEST(EaseTest, DefaultEaseIsNamed) {
    EXPECT_STREQ(EaseName(kDefaultEase), "OutQuad");
}
