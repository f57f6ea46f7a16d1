/*
 * Runs coroutines on a host component and checks when their steps happen. StartRoutine runs a
 * routine up to its first wait, and RunFrame resumes it once that wait is over, be it a frame,
 * scaled seconds or another routine. The routines write to locals of the test through references,
 * so those locals must outlive them.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {
struct Host : Component {};

// The id is taken by value because the coroutine outlives the caller's temporary. With n = 2 it
// writes "a0" at the start, "a1" in the first frame and "a.end" in the second.
Routine Steps(std::vector<std::string>& out, std::string id, int n) {
    for (int i = 0; i < n; ++i) {
        out.push_back(id + std::to_string(i));
        co_await NextFrame();
    }
    out.push_back(id + ".end");
}

Routine Delayed(int& fired, double seconds) {
    co_await WaitSeconds(seconds);
    ++fired;
}

Routine Failing(int& reached) {
    ++reached;
    co_await NextFrame();
    throw std::runtime_error("step failed");
}
}  // namespace

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
    std::vector<std::string> out;
    RoutineHandle h = host->StartRoutine(Steps(out, "a", 2), "steps");
    EXPECT_EQ(out, (std::vector<std::string>{"a0"}));
    EXPECT_TRUE(eng->routines().IsRunning(h));
    eng->RunFrame();
    EXPECT_EQ(out.back(), "a1");
    eng->RunFrame();
    EXPECT_EQ(out.back(), "a.end");
    EXPECT_FALSE(eng->routines().IsRunning(h));
}

TEST_F(RoutineTest, ScaledWaitsFollowTimeScale) {
    struct Case {
        float scale;
        int framesBefore;  // frames after which the delay must not yet have fired
        int framesAtMost;  // frames by which it must have fired (-1: never)
    };
    // At half speed 120 frames of 1/60 s give 1 s of scaled time, so 119 are too few. At scale 0
    // the delay never ends.
    for (Case c : {Case{1.0f, 59, 60}, Case{0.5f, 119, 120}, Case{0.0f, 600, -1}}) {
        Time::SetTimeScale(c.scale);
        int fired = 0;
        host->StartRoutine(Delayed(fired, 1.0));
        eng->RunFrames(c.framesBefore);
        EXPECT_EQ(fired, 0) << "scale " << c.scale;
        if (c.framesAtMost > 0) {
            eng->RunFrames(c.framesAtMost - c.framesBefore);
            EXPECT_EQ(fired, 1) << "scale " << c.scale;
        }
        // At scale 0 the routine is still waiting and refers to this pass's fired, so it must stop
        // before that variable goes away.
        host->StopAllRoutines();
    }
}

TEST_F(RoutineTest, RoutinesWaitForEachOther) {
    std::vector<std::string> out;
    auto waiter = [](Host* h, std::vector<std::string>& o) -> Routine {
        o.push_back("outer.begin");
        RoutineHandle inner = h->StartRoutine(Steps(o, "in", 2));
        co_await inner;
        o.push_back("outer.end");
    };
    host->StartRoutine(waiter(host, out));
    eng->RunFrames(5);
    EXPECT_EQ(out, (std::vector<std::string>{"outer.begin", "in0", "in1", "in.end", "outer.end"}));
}

TEST_F(RoutineTest, StopByHandleNameAndObjectAndHostDestroy) {
    std::vector<std::string> out;
    RoutineHandle a = host->StartRoutine(Steps(out, "a", 100));
    host->StartRoutine(Steps(out, "b", 100), "named");
    Routine c = Steps(out, "c", 100);
    // Read before the move below, which gives the routine away.
    const void* cid = c.Id();
    host->StartRoutine(std::move(c));
    EXPECT_EQ(eng->routines().RunningCount(), 3u);
    host->StopRoutine(a);
    host->StopRoutinesNamed("named");
    host->StopRoutineById(cid);
    EXPECT_EQ(eng->routines().RunningCount(), 0u);

    host->StartRoutine(Steps(out, "d", 100));
    Destroy(host->gameObject());
    EXPECT_EQ(eng->routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, FailingStepEndsRoutineAndIsLogged) {
    int reached = 0;
    RoutineHandle h = host->StartRoutine(Failing(reached), "fragile");
    EXPECT_LOGGED(LogLevel::Error, "[fragile] ended by a failure: step failed", eng->RunFrame());
    // Only the step in StartRoutine counted; the throw came on resuming.
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(eng->routines().IsRunning(h));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "fragile"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "step failed"));
}
