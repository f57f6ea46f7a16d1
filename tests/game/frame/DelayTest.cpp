/*
 * Checks code that acts after a delay or reads the time: one-shot coroutine delays, a list of
 * reusable timers, and rounded time stamps. The delay tests set the time scale, arm an action that
 * counts its calls, and run exact numbers of 1/60 s frames to find the frame in which it fires.
 * The time stamp tests run no frames and instead set the clock to a fixed moment. Failures inside
 * actions are looked for in the log, since they must not reach the frame loop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "frame/CoDelegator.h"
#include "frame/DelayProxy.h"
#include "frame/Send.h"
#include "frame/TimeDelayCtrl.h"
#include "frame/TimeMgr.h"
#include "support/ExpectLog.h"

using engine::LogLevel;
using engine::Time;

class DelayProxyTest : public FrameTest {};

TEST_F(DelayProxyTest, CoDelayWaitsScaledSeconds) {
    struct Case {
        float scale;
        float seconds;
        int framesBefore;  // frames (of 1/60 s) after which it must not have fired
        int firesAt;       // frame at which it fires (-1: not within framesBefore)
    };
    const Case cases[] = {
        {1.0f, 1.0f, 59, 60}, {0.5f, 1.0f, 119, 120},  // 1 s at half speed takes 2 s of frames
        {2.0f, 1.0f, 29, 30}, {0.0f, 1.0f, 600, -1},   // time scale 0 stands still
        {1.0f, 0.0f, 0, 1},                            // no delay: the next frame
    };
    for (const Case& c : cases) {
        // The scale stays set from one case to the next, so each case sets its own before starting
        // its wait.
        Time::SetTimeScale(c.scale);
        int fired = 0;
        // The action refers to this pass's `fired`, so each case must run its delay to the end
        // before the pass is over; the frozen case does so by raising the scale.
        CoDelegator::Coroutine(DelayProxy::Instance().CoDelay([&] { ++fired; }, c.seconds));
        // Even a delay of 0 does not fire inside the starting call; it waits for the next frame.
        EXPECT_EQ(fired, 0) << "scale " << c.scale;
        // At scale 0.5 a frame adds 1/120 s, so 119 frames make 119/120 s and the 120th completes
        // the second.
        eng->RunFrames(c.framesBefore);
        EXPECT_EQ(fired, 0) << "scale " << c.scale << " seconds " << c.seconds;
        if (c.firesAt > 0) {
            eng->RunFrames(c.firesAt - c.framesBefore);
            EXPECT_EQ(fired, 1) << "scale " << c.scale << " seconds " << c.seconds;
            eng->RunFrames(120);
            EXPECT_EQ(fired, 1) << "runs once";
        } else {
            // Raising the scale again lets the wait go on.
            Time::SetTimeScale(1.0f);
            // The 600 frozen frames counted for nothing, so the full 60 frames are still to run:
            // 59 here and the last one below.
            eng->RunFrames(59);
            EXPECT_EQ(fired, 0);
            eng->RunFrame();
            EXPECT_EQ(fired, 1);
        }
    }
}

TEST_F(DelayProxyTest, AFailingActionEndsOnlyItsOwnDelay) {
    int fired = 0;
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay([] { throw std::runtime_error("boom"); }, 0.5f),
                           "bad");
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay([&] { ++fired; }, 0.5f));
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay(nullptr, 0.5f));  // no action: just ends
    // All three delays of 0.5 s end in frame 30, so the failure is logged within this run. The
    // name given to the routine appears in the message.
    EXPECT_LOGGED(LogLevel::Error, "ROUTINE: [bad] ended by a failure: boom", eng->RunFrames(30));
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "boom"));
    // The routine that threw is gone from the running ones, just like the two that ended normally.
    EXPECT_EQ(eng->routines().RunningCount(), 0u);
}

class TimeDelayCtrlTest : public FrameTest {
protected:
    TimeDelayCtrl& ctrl() { return *TimeDelayCtrl::Instance(); }
};

TEST_F(TimeDelayCtrlTest, IdleTimersAreReusedAndNeverRemoved) {
    int a = 0, b = 0, c = 0;
    TimeDelayProxy* first = ctrl().AddDelay(0.5f, [&] { ++a; });
    TimeDelayProxy* second = ctrl().AddDelay(0.25f, [&] { ++b; });
    EXPECT_NE(first, second);
    EXPECT_EQ(ctrl().delayList().size(), 2u);

    // The timers fire at frames 15 and 30, so both are idle by the end of this run.
    eng->RunFrames(30);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(first->IsIdle());
    EXPECT_TRUE(second->IsIdle());

    TimeDelayProxy* third = ctrl().AddDelay(0.1f, [&] { ++c; });
    // `second` became idle earlier, yet `first` is handed out: the choice follows list order and
    // not the time of becoming idle.
    EXPECT_EQ(third, first);
    EXPECT_EQ(ctrl().delayList().size(), 2u);

    // A stopped timer never fires and is handed out again.
    ctrl().StopDelay(third);
    ctrl().StopDelay(nullptr);
    // 0.1 s would be over after 6 frames, so 30 are ample to show that the stopped timer stays
    // quiet.
    eng->RunFrames(30);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(ctrl().GetDelay(), first);
}

TEST_F(TimeDelayCtrlTest, TimersCountScaledFrameTime) {
    struct Case {
        float scale;
        float seconds;
        int firesAt;  // frame of the pass in which it fires
    };
    for (Case c : {Case{1.0f, 0.0f, 1}, Case{1.0f, 1.0f, 60}, Case{0.5f, 1.0f, 120}, Case{1.0f, 2.5f, 150}}) {
        Time::SetTimeScale(c.scale);
        int fired = 0;
        ctrl().AddDelay(c.seconds, [&] { ++fired; });
        eng->RunFrames(c.firesAt - 1);
        EXPECT_EQ(fired, 0) << c.scale << " " << c.seconds;
        eng->RunFrame();
        EXPECT_EQ(fired, 1) << c.scale << " " << c.seconds;
        // A timer fires once and does not start again by itself, even where its delay is 0.
        eng->RunFrames(60);
        EXPECT_EQ(fired, 1);
    }
    Time::SetTimeScale(0.0f);
    int frozen = 0;
    ctrl().AddDelay(0.1f, [&] { ++frozen; });
    // These are 5 s of frames for a 0.1 s timer, but each adds nothing at scale 0.
    eng->RunFrames(300);
    EXPECT_EQ(frozen, 0);
}

TEST_F(TimeDelayCtrlTest, ActionsRunWhileTheirTimerIsStillArmed) {
    std::vector<std::string> order;
    TimeDelayProxy* running = nullptr;
    TimeDelayProxy* handedOut = nullptr;
    // The action reads `running` through a reference. It is set by then, because AddDelay only
    // arms the timer and the action first runs in RunFrame.
    running = ctrl().AddDelay(0.0f, [&] {
        order.push_back("outer");
        EXPECT_FALSE(running->IsIdle());
        // The running timer is not idle yet, so it cannot be handed out to its own action; a
        // second timer joins the list instead.
        handedOut = ctrl().GetDelay();
        // Armed now, so the same pass (re-reading the list length) advances and fires it.
        handedOut->SetData(0.0f, [&] { order.push_back("inner"); });
    });
    eng->RunFrame();
    EXPECT_NE(handedOut, running);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_TRUE(running->IsIdle());
    EXPECT_EQ(ctrl().delayList().size(), 2u);
}

TEST_F(TimeDelayCtrlTest, AFailingActionIsLoggedAndLeavesItsTimerIdle) {
    int after = 0;
    TimeDelayProxy* bad = ctrl().AddDelay(0.0f, [] { throw std::runtime_error("timer boom"); });
    ctrl().AddDelay(0.0f, [&] { ++after; });
    EXPECT_LOGGED(LogLevel::Error, "a timer's action failed: timer boom", eng->RunFrame());
    // The failure ends neither the pass nor the frame: the timer behind the failing one still
    // fires.
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(bad->IsIdle());
    EXPECT_EQ(log->Count(LogLevel::Error, "timer boom"), 1);
    // A timer left armed after its failure would throw and log again in these frames.
    eng->RunFrames(5);
    EXPECT_EQ(log->Count(LogLevel::Error, "timer boom"), 1);
}

class TimeMgrTest : public FrameTest {
protected:
    static void SetNowNanos(int64_t nanos) {
        using namespace std::chrono;
        // The clock's tick length depends on the platform, so the nanoseconds are cast explicitly
        // to its duration.
        engine::Clock::SetNowForTest(
            system_clock::time_point(duration_cast<system_clock::duration>(nanoseconds(nanos))));
    }
};

TEST_F(TimeMgrTest, TimeStampsRoundHalvesToEven) {
    struct Case {
        int64_t nanos;
        int64_t seconds;
        int64_t millis;
    };
    // Seconds and milliseconds are each rounded from the full time, not one from the other:
    // 2'500'000'001 ns gives 3 s, although its 2500 ms taken alone would round to 2 s.
    const Case cases[] = {
        {1'500'000'000, 2, 1500},  // 1970-01-01 00:00:01.5 UTC
        {2'500'000'000, 2, 2500},  // half: to even
        {500'000'000, 0, 500},       {2'499'999'999, 2, 2500},
        {2'500'000'001, 3, 2500},    {1'000'500'000, 1, 1000},  // 1000.5 ms: to even
        {1'001'500'000, 1, 1002},                               // 1001.5 ms: to even
        {-1'500'000'000, -2, -1500},                            // before the epoch
        {-500'000'000, 0, -500},     {1'700'000'000'123'456'789, 1'700'000'000, 1'700'000'000'123},
    };
    for (const Case& c : cases) {
        SetNowNanos(c.nanos);
        EXPECT_EQ(TimeMgr::Instance().GetTimeStamp(true), c.seconds) << c.nanos;
        EXPECT_EQ(TimeMgr::Instance().GetTimeStamp(false), c.millis) << c.nanos;
    }
}

TEST_F(TimeMgrTest, TimeDescIsTheLocalDateAndTime) {
    // The moment is built from local time and described in local time, so the result does not
    // depend on the machine's time zone.
    engine::Clock::SetNowForTest(engine::Clock::FromLocal(2021, 3, 7, 14, 5, 9));
    const std::string desc = TimeMgr::Instance().GetTimeDesc();
    // Only the time of day and the year are checked; the order and form of day and month are left
    // open.
    EXPECT_NE(desc.find("14:05:09"), std::string::npos) << desc;
    EXPECT_NE(desc.find("2021"), std::string::npos) << desc;
}

TEST_F(TimeMgrTest, ListensForTimeUpdateBetweenInitAndClear) {
    TimeMgr& mgr = TimeMgr::Instance();
    mgr.Init();
    mgr.Init();
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::TimeUpdate), 1u);
    EXPECT_NO_THROW(Send::SendMsg(SendType::TimeUpdate, Payload{0.5f}));
    // The throw shows that the handler really runs and reads its payload. After Clear the same
    // empty send passes quietly, because nothing is left to read it.
    EXPECT_THROW(Send::SendMsg(SendType::TimeUpdate), PayloadError);
    mgr.Clear();
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::TimeUpdate), 0u);
    EXPECT_NO_THROW(Send::SendMsg(SendType::TimeUpdate));
}
