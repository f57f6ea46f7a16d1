#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

class TweenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("mover");
        tr = go->transform();
    }
    GameObject* go = nullptr;
    Transform* tr = nullptr;
};

TEST_F(TweenTest, MovesWithTheDefaultEaseAndCompletesOnTheLastFrame) {
    int completed = 0, updates = 0;
    Tween::LocalMove(tr, Vec3(10, 0, 0), 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
    EXPECT_EQ(tr->LocalPosition().x, 0);  // nothing moves before the tween step
    eng->RunFrames(30);
    EXPECT_NEAR(tr->LocalPosition().x, 10 * EvaluateEase(kDefaultEase, 0.5f), 1e-3f);
    eng->RunFrames(29);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(tr->LocalPosition().x, 10);
    eng->RunFrame();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(tr->LocalPosition(), Vec3(10, 0, 0));
    eng->RunFrames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenSystem::Current().ActiveCount(), 0);
}

TEST_F(TweenTest, WorldAndLocalTweensOfAChild) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition(Vec3(100, 0, 0));
    tr->SetParent(parent->transform(), false);
    // Tweens step in the order they were made: the parent grows, then the child's world
    // position is set against the grown parent.
    Tween::Scale(parent->transform(), 2.0f, 0.5f).SetEase(Ease::Linear);
    Tween::Move(tr, Vec3(0, 5, 0), 0.5f).SetEase(Ease::Linear);
    eng->RunFrames(30);
    EXPECT_NEAR(glm::distance(tr->Position(), Vec3(0, 5, 0)), 0, 1e-4f);
    EXPECT_EQ(parent->transform()->LocalScale(), Vec3(2, 2, 2));
    EXPECT_NEAR(tr->LocalPosition().x, -50, 1e-3f);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTimeStandsStillAndScaledOneWaits) {
    Time::SetTimeScale(0);
    GameObject* other = GameObject::Create("scaled");
    bool unscaledDone = false, scaledDone = false;
    Tween::Scale(tr, 1.0f, 0.3f).SetUpdate(true).OnComplete([&] { unscaledDone = true; });
    tr->SetLocalScale(Vec3(0));  // the start value is read when the tween starts
    Tween::Scale(other->transform(), 0.0f, 0.3f).OnComplete([&] { scaledDone = true; });
    eng->RunFrames(17);
    EXPECT_FALSE(unscaledDone);
    EXPECT_GT(tr->LocalScale().x, 0.9f);
    eng->RunFrame();  // 18 frames of 1/60 s = 0.3 s of real time
    EXPECT_TRUE(unscaledDone);
    EXPECT_EQ(tr->LocalScale(), Vec3(1));
    EXPECT_FALSE(scaledDone);
    EXPECT_EQ(other->transform()->LocalScale(), Vec3(1));
    Time::SetTimeScale(0.5f);
    eng->RunFrames(35);
    EXPECT_FALSE(scaledDone);
    eng->RunFrame();  // 0.3 s of game time at half speed
    EXPECT_TRUE(scaledDone);
}

TEST_F(TweenTest, AScaledTweenGivenNoTimeLeavesItsTargetToWhoeverSetIt) {
    // The time scale tweened back from a slow motion, then held at 0 (a pause): the tween must
    // not write its own value back over the 0 while no game time passes.
    Time::SetTimeScale(0.2f);
    Tween::To([] { return Time::TimeScale(); }, [](float s) { Time::SetTimeScale(s); }, 1.0f, 0.5f)
        .SetEase(Ease::Linear);
    eng->RunFrames(3);
    const float reached = Time::TimeScale();
    ASSERT_GT(reached, 0.2f);
    Time::SetTimeScale(0);
    eng->RunFrames(20);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // The same for a transform: code moves it while time stands still, and it stays there.
    Tween::LocalMove(tr, Vec3(10, 0, 0), 1.0f);
    eng->RunFrame();  // it starts (at its start value) even without time
    tr->SetLocalPosition(Vec3(0, 7, 0));
    eng->RunFrames(5);
    EXPECT_EQ(tr->LocalPosition(), Vec3(0, 7, 0));
    // Time moves again: both go on from where they were.
    Time::SetTimeScale(reached);
    eng->RunFrames(300);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_NEAR(tr->LocalPosition().x, 10, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
    int completed = 0, killed = 0;
    Tween a =
        Tween::LocalMove(tr, Vec3(6, 0, 0), 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    a.OnKill([&] { ++killed; });
    eng->RunFrames(30);
    const float at = tr->LocalPosition().x;
    EXPECT_NEAR(at, 3, 1e-3f);
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    eng->RunFrames(60);
    EXPECT_EQ(tr->LocalPosition().x, at);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    a.Kill(true);  // a finished tween stays finished
    EXPECT_EQ(completed, 0);

    Tween b = Tween::LocalMove(tr, Vec3(0, 0, 0), 1.0f).OnComplete([&] { ++completed; });
    eng->RunFrame();
    b.Kill(true);
    EXPECT_EQ(tr->LocalPosition(), Vec3(0));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    // A tween killed (with completion) before its first step still reads its start first.
    tr->SetLocalPosition(Vec3(1, 1, 1));
    Tween::Scale(tr, 3.0f, 1.0f).Kill(true);
    EXPECT_EQ(tr->LocalScale(), Vec3(3));
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensQuietly) {
    int updates = 0, completed = 0;
    Tween t = Tween::LocalMove(tr, Vec3(1, 0, 0), 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completed;
    });
    // A getter/setter tween attached to a component of the object dies with it too.
    float value = 0;
    Tween v = Tween::To([&] { return value; }, [&](float x) { value = x; }, 1.0f, 1.0f).SetTarget(tr);
    eng->RunFrames(10);
    EXPECT_EQ(updates, 10);
    Destroy(go);
    EXPECT_FALSE(t.IsActive());
    const float frozen = value;
    eng->RunFrames(70);  // the object's memory is gone after the first of these frames
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(value, frozen);
    EXPECT_EQ(TweenSystem::Current().ActiveCount(), 0);
    t.Kill(true);  // harmless on a dead handle
    t.SetEase(Ease::Linear).OnComplete([] {});
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndEndsOnlyThatTween) {
    Tween bad = Tween::LocalMove(tr, Vec3(1, 0, 0), 1.0f).OnUpdate([] { throw std::runtime_error("boom"); });
    GameObject* other = GameObject::Create("other");
    bool otherDone = false;
    Tween::LocalMove(other->transform(), Vec3(1, 0, 0), 0.1f).OnComplete([&] { otherDone = true; });
    EXPECT_LOGGED(LogLevel::Error, "LocalMove mover: update callback failed: boom", eng->RunFrames(10));
    EXPECT_FALSE(bad.IsActive());
    EXPECT_TRUE(otherDone);
    EXPECT_EQ(log->Count(LogLevel::Error, "LocalMove mover: update callback failed: boom"), 1);

    Tween::To([] { return 0.0f; }, [](float) { throw std::logic_error("no setter"); }, 1.0f, 0.5f);
    EXPECT_LOGGED(LogLevel::Error, "setter failed: no setter", eng->RunFrame());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "setter failed: no setter"));
    bool completionRan = false;
    Tween::LocalMove(tr, Vec3(0), 0.0f).OnComplete([&] {
        completionRan = true;
        throw std::runtime_error("late");
    });
    EXPECT_LOGGED(LogLevel::Error, "completion callback failed: late", eng->RunFrame());
    EXPECT_TRUE(completionRan);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "completion callback failed: late"));
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadAfterIt) {
    Tween::LocalMove(tr, Vec3(10, 0, 0), 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    eng->RunFrames(20);
    EXPECT_EQ(tr->LocalPosition().x, 0);
    tr->SetLocalPosition(Vec3(4, 0, 0));  // moved during the delay: the tween starts from here
    eng->RunFrames(10 + 15);
    EXPECT_NEAR(tr->LocalPosition().x, 7, 1e-3f);
    eng->RunFrames(15);
    EXPECT_EQ(tr->LocalPosition().x, 10);
}

TEST_F(TweenTest, RotationTakesTheShortWay) {
    tr->SetEulerAngles(Vec3(0, 350, 0));
    Tween::Rotate(tr, Vec3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    eng->RunFrames(30);
    const float yaw = tr->EulerAngles().y;
    EXPECT_TRUE(yaw < 0.5f || yaw > 359.5f) << yaw;  // through 0, not through 180
    eng->RunFrames(30);
    EXPECT_NEAR(AngleBetween(tr->Rotation(), QuatFromEuler(Vec3(0, 10, 0))), 0, 0.05f);
}

TEST_F(TweenTest, CurveEaseStretchesOverTheCurveAndCanOvershoot) {
    // A band-like snap-back: overshoots to 1.2 at the middle of the curve, settles at 1.
    const AnimationCurve curve({{0, 0, 0, 0}, {1, 1.2f, 0, 0}, {2, 1, 0, 0}});
    float v = 0;
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f).SetEase(curve);
    eng->RunFrames(30);
    EXPECT_NEAR(v, 12, 1e-3f);
    eng->RunFrames(30);
    EXPECT_EQ(v, 10);
}

TEST_F(TweenTest, GetterSetterTweensOfTheTimeScaleAndOfColours) {
    Time::SetTimeScale(0.2f);
    bool done = false;
    Tween::To([] { return Time::TimeScale(); }, [](float s) { Time::SetTimeScale(s); }, 1.0f, 0.2f)
        .SetEase(Ease::InSine)
        .SetUpdate(true)
        .OnComplete([&] { done = true; });
    eng->RunFrames(12);
    EXPECT_TRUE(done);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    Color c(1, 1, 1, 1);
    Tween::To([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0, 0, 0), 0.5f).SetEase(Ease::Linear);
    eng->RunFrames(15);
    EXPECT_NEAR(c.g, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    EXPECT_EQ(c.r, 1);
}

TEST_F(TweenTest, YoyoLoopsComeBackAndAChainedTweenStartsInTheNextStep) {
    Tween::LocalMove(tr, Vec3(2, 0, 0), 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    eng->RunFrames(15);
    EXPECT_NEAR(tr->LocalPosition().x, 2, 1e-4f);
    eng->RunFrames(8);
    EXPECT_GT(tr->LocalPosition().x, 0.5f);
    eng->RunFrames(7);
    EXPECT_EQ(tr->LocalPosition().x, 0);

    // Tweens made in a completion wait for the next tween step.
    float second = 0;
    Tween::LocalMove(tr, Vec3(1, 0, 0), 0.0f).OnComplete([&] {
        Tween::To([&] { return second; }, [&](float x) { second = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    });
    eng->RunFrame();
    EXPECT_EQ(second, 0);
    eng->RunFrame();
    EXPECT_NEAR(second, 1 / 60.0f, 1e-4f);
}

TEST_F(TweenTest, KillTweensOfATargetAndPause) {
    Tween a = Tween::LocalMove(tr, Vec3(1, 0, 0), 1.0f);
    Tween b = Tween::Scale(tr, 2.0f, 1.0f);
    GameObject* other = GameObject::Create("other");
    Tween c = Tween::LocalMove(other->transform(), Vec3(1, 0, 0), 1.0f);
    EXPECT_EQ(Tween::KillTweensOf(tr), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    c.Pause();
    eng->RunFrames(10);
    EXPECT_EQ(other->transform()->LocalPosition().x, 0);
    c.Play();
    eng->RunFrame();
    EXPECT_GT(other->transform()->LocalPosition().x, 0);
}

// The shake of the final target: strength only along x, vibrato 200, randomness 90, fade-out.
TEST_F(TweenTest, ShakeStaysWithinItsStrengthFadesOutAndReturnsHome) {
    const Vec3 home(3, 1, 7);
    tr->SetLocalPosition(home);
    bool done = false;
    Tween::ShakePosition(tr, 1.0f, Vec3(1, 0, 0), 200, 90, false, true).OnComplete([&] { done = true; });
    float firstQuarter = 0, lastQuarter = 0;
    int signChanges = 0;
    float prev = 0;
    for (int f = 0; f < 60; ++f) {
        eng->RunFrame();
        const Vec3 off = tr->LocalPosition() - home;
        EXPECT_EQ(off.y, 0);
        EXPECT_EQ(off.z, 0);
        EXPECT_LE(std::fabs(off.x), 1.0f + 1e-5f);
        if (f < 15) firstQuarter = std::max(firstQuarter, std::fabs(off.x));
        if (f >= 45 && f < 59) lastQuarter = std::max(lastQuarter, std::fabs(off.x));
        if (off.x * prev < 0) ++signChanges;
        if (off.x != 0) prev = off.x;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(tr->LocalPosition(), home);
    EXPECT_GT(firstQuarter, 0.3f);
    EXPECT_LT(lastQuarter, 0.3f);
    EXPECT_LT(lastQuarter, firstQuarter * 0.5f);
    EXPECT_GT(signChanges, 10);  // it shakes back and forth, it does not drift
}

TEST_F(TweenTest, ShakeWithoutFadeKeepsItsAmplitudeAndSnappingGivesWholeUnits) {
    tr->SetLocalPosition(Vec3(0));
    Tween::ShakePosition(tr, 1.0f, Vec3(4, 4, 0), 30, 90, true, false);
    float lastQuarter = 0;
    for (int f = 0; f < 59; ++f) {
        eng->RunFrame();
        const Vec3 p = tr->LocalPosition();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
        EXPECT_EQ(p.z, 0);
        if (f >= 45) lastQuarter = std::max(lastQuarter, std::max(std::fabs(p.x), std::fabs(p.y)));
    }
    EXPECT_GE(lastQuarter, 2.0f);
    eng->RunFrame();
    EXPECT_EQ(tr->LocalPosition(), Vec3(0));
}
